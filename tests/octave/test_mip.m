function test_mip()
  % TEST_MIP  qarn_mip end to end under real X input, on each ray caster:
  %   'd' writes the projection to qarn.tif, the close button returns the
  %   call, the volume is left as it was, s scales and mirrors the view, a
  %   2-D V shows whole under any slice spacing, a small contrast on a large
  %   offset shows, and the module keeps working across calls and clears.
  V = cube_volume();
  V0 = V;
  V0(1) = V0(1);  % an unshared copy, so that a write through the module shows
  background = uint8([26 26 51]);  % (0.1, 0.1, 0.2)

  % The default ray caster (VTK's fixed-point one on software OpenGL), our
  % CPU caster and VTK's GPU caster.
  for caster = {{}, {'RayCaster', 'cpu'}, {'RayCaster', 'gpu'}}
    options = caster{1};
    label = strjoin(['qarn_mip', options], ' ');
    I = qarn_snapshot('qarn_mip', V, 1, options{:});
    assert(isequal(size(I), [480 640 3]), '%s: qarn.tif is %s, not 480x640x3', label, ...
           mat2str(size(I)));
    for corner = {[1 1], [1 640], [480 1], [480 640]}
      rgb = reshape(I(corner{1}(1), corner{1}(2), :), 1, 3);
      assert(isequal(rgb, background), '%s: corner %s is %s, not the background', label, ...
             mat2str(corner{1}), mat2str(rgb));
    end
    centre = reshape(I(240, 320, :), 1, 3);
    assert(all(centre > 200), '%s: the centre is %s, not the bright cube', label, mat2str(centre));
    assert(isequal(V, V0), '%s: qarn_mip changed its input array', label);

    % A second call opens a window of its own and works as the first.
    assert(isequal(qarn_snapshot('qarn_mip', V, 1, options{:}), I), ...
           '%s: a second call shows another picture', label);

    % z spacing s: the default camera looks along z and backs away until the
    % whole volume fits, so a volume 2.5 times as deep shows its cube
    % smaller, by the same factor along x and y (a spacing put on x or y
    % would stretch it).
    [w1, h1] = qarn_bright_extent(I);
    [w, h] = qarn_bright_extent(qarn_snapshot('qarn_mip', V, 2.5, options{:}));
    assert(w / w1 > 0.5 && w / w1 < 0.75 && h / h1 > 0.5 && h / h1 < 0.75, ...
           '%s: cube %dx%d pixels at s = 2.5 against %dx%d at s = 1', label, w, h, w1, h1);
    assert(abs(w - h) <= 2, '%s: cube %dx%d pixels at s = 2.5 is not square', label, w, h);

    % A negative sx mirrors the view along x: a block left of the middle
    % (x right, y up) shows right of it, as large.
    B = zeros(32, 32, 32, 'uint16');
    B(4:10, 12:21, 12:21) = 4000;
    [left, right] = bright_columns(qarn_snapshot('qarn_mip', B, 1, options{:}));
    [mirrored_left, mirrored_right] = bright_columns(qarn_snapshot('qarn_mip', B, [-1 1 1], options{:}));
    assert(right < 320 && mirrored_left > 320 && abs((right - left) - (mirrored_right - mirrored_left)) <= 2, ...
           '%s: the block spans columns %d..%d, mirrored %d..%d', label, left, right, ...
           mirrored_left, mirrored_right);

    % A 2-D V is one slice: its projection is the slice itself.
    slice = qarn_snapshot('qarn_mip', V(:, :, 16), 1, options{:});
    assert(all(slice(240, 320, :) > 200) && isequal(reshape(slice(1, 1, :), 1, 3), background), ...
           '%s: a 2-D V shows centre %s, corner %s', label, mat2str(slice(240, 320, :)(:)'), ...
           mat2str(slice(1, 1, :)(:)'));
  end

  % A 2-D V under a slice spacing below one voxel: the slab is drawn whole,
  % with no background through it, and the disc in it at its own size,
  % 119 of the slab's 199 voxels across and 119 of its 159 up, at every
  % spacing.
  [x, y] = ndgrid(1:200, 1:160);
  D = uint16(200 + ((x - 100).^2 + (y - 80).^2 < 3600) * 800);
  for s = [1 0.5 0.3 0.1]
    I = qarn_snapshot('qarn_mip', D, s);
    [w, h] = qarn_bright_extent(I);
    slab = any(I ~= reshape(background, 1, 1, 3), 3);
    rows = find(any(slab, 2), 1):find(any(slab, 2), 1, 'last');
    columns = find(any(slab, 1), 1):find(any(slab, 1), 1, 'last');
    inside = slab(rows(3:end - 2), columns(3:end - 2));
    assert(all(inside(:)), 'at s = %g, %d pixels of the slab show the background', s, ...
           nnz(~inside));
    assert(abs(w / numel(columns) - 119 / 199) < 0.01 && abs(h / numel(rows) - 119 / 159) < 0.01, ...
           'at s = %g the disc is %dx%d pixels in a slab of %dx%d', s, w, h, ...
           numel(columns), numel(rows));
  end

  % 32-bit data with a small contrast on a large offset, shown over exactly
  % that contrast: the same picture as the same contrast on 0.
  [x, y, z] = ndgrid(0:39, 0:39, 0:39);
  B = int32(2^26 + 4 * (((x - 19.5).^2 + (y - 19.5).^2 + (z - 19.5).^2) < 144));
  I = qarn_snapshot('qarn_mip', B, 1, 'DisplayRange', [2^26, 2^26 + 4]);
  assert(all(I(240, 320, :) == 255) && isequal(reshape(I(1, 1, :), 1, 3), background), ...
         'the ball on 2^26 shows centre %s, corner %s', mat2str(I(240, 320, :)(:)'), ...
         mat2str(I(1, 1, :)(:)'));
  [w, h] = qarn_bright_extent(I);
  assert(w > 100 && abs(w - h) <= 2, 'the ball on 2^26 is %dx%d pixels', w, h);
  J = qarn_snapshot('qarn_mip', B - 2^26, 1, 'DisplayRange', [0 4]);
  assert(isequal(I, J), 'the ball on 2^26 differs from the ball on 0 in %d pixels', ...
         nnz(any(I ~= J, 3)));

  % A call that asks for a value is refused before any window opens (one
  % that opened would hold the test to its time limit).
  try
    out = qarn_mip(V, 1);
    error('qarn_mip returned a value');
  catch err
    assert(strcmp(err.identifier, 'qarn_mip:tooManyOutputs'), 'unexpected error: %s', err.message);
  end
  assert(~exist('out', 'var'), 'qarn_mip returned a value');

  % The host can unload the module and load it again; the interactor
  % style's exit keys end the call as the close button does.
  clear qarn_mip
  closed_call(V, 'key', 'e');
  clear all
  closed_call(cube_volume(), 'key', 'q');
end

function [left, right] = bright_columns(I)
  % The first and last column of snapshot I whose red is above 128.
  bright = any(I(:, :, 1) > 128, 1);
  left = find(bright, 1);
  right = find(bright, 1, 'last');
end

function V = cube_volume()
  % 32^3 uint16 of 0 with a bright cube of 4000 in the middle.
  V = zeros(32, 32, 32, 'uint16');
  V(12:21, 12:21, 12:21) = 4000;
end

function closed_call(V, varargin)
  log = qarn_drive(varargin{:});
  qarn_mip(V, 1);
  qarn_drive_result(log);
end
