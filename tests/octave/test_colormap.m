function test_colormap()
  % TEST_COLORMAP  'Colormap', hot(256) shows V's values in the map's colours,
  %   read from the viewers' own snapshots. A volume of four slabs along V's
  %   first index, each of one value, must show the four colours of the rows
  %   those values fall in: in qarn_slice under the start window/level, after
  %   a level key, and after 'r' (which keeps the map on its fresh table);
  %   in qarn_mip over the default range 0..1024 and over 'DisplayRange'.
  map = hot(256);
  % Slabs of 10 along the first index (which runs to the right on screen).
  slabs = @(values) repelem(reshape(values, 4, 1), 10, 30, 20);

  % The planes: over [0 256] value v falls in row v + 1, each colour scaled
  % by the plane's brightness, which the white slab (row 256, [1 1 1]) gives.
  V = uint8(slabs([0 64 160 255]));
  % {driver actions before the snapshot, rows the four values fall in}
  cases = {
    {},             [1 65 161 256]
    {'key', '9'},   [11 75 171 256]  % level 10 lower: [-10 246]
    {'key', 'r'},   [1 65 161 256]   % a fresh table over the data, 0..255
  };
  for c = 1:size(cases, 1)
    [keys, expected] = cases{c, :};
    I = snapshot_after(keys, 'qarn_slice', V, 1, 'Colormap', map, 'DisplayRange', [0 256]);
    white = plane_white(I);
    label = sprintf('qarn_slice after [%s]', strjoin(keys, ' '));
    expect_colours(I, white * map(expected, :), label);
  end

  % qarn_mip: the map over 0..1024 in 256 bins, row i at the middle of bin i,
  % 4 i - 2; no lighting, full opacity.
  W = uint16(slabs([2 258 642 1022]));
  expect_colours(qarn_snapshot('qarn_mip', W, 1, 'Colormap', map), 255 * map([1 65 161 256], :), ...
                 'qarn_mip');
  % Over 'DisplayRange', [0 1024] the same colours, at full opacity as
  % without it: brightness is the map's alone.
  expect_colours(qarn_snapshot('qarn_mip', W, 1, 'Colormap', map, 'DisplayRange', [0 1024]), ...
                 255 * map([1 65 161 256], :), 'qarn_mip over DisplayRange');
end

function I = snapshot_after(keys, viewer, varargin)
  if exist('qarn.tif', 'file')
    delete('qarn.tif');
  end
  qarn_no_window();
  log = qarn_drive('key', 'd', 'wait-file', 'qarn.tif', keys{:}, 'sleep', '0.5', 'key', 'd', ...
                   'sleep', '1', 'close');
  feval(viewer, varargin{:});
  qarn_drive_result(log);
  I = imread('qarn.tif');
end

function white = plane_white(I)
  % The brightness of the lit plane: the median of its white pixels.
  I = double(qarn_scene_only(I));
  grey = I(:, :, 1) == I(:, :, 2) & I(:, :, 2) == I(:, :, 3) & I(:, :, 1) > 100;
  assert(nnz(grey) > 2000, 'the plane shows only %d white pixels', nnz(grey));
  red = I(:, :, 1);
  white = median(red(grey));
end

function expect_colours(I, colours, label)
  % Each row of colours (0..255) fills a slab of the picture: at least 2000
  % pixels within 3 of it in every channel.
  I = double(qarn_scene_only(I));
  for k = 1:rows(colours)
    near = all(abs(I - reshape(colours(k, :), 1, 1, 3)) <= 3, 3);
    printf('%s: %d pixels of [%s]\n', label, nnz(near), num2str(round(colours(k, :))));
    assert(nnz(near) > 2000, '%s: only %d pixels show [%s], the colour of slab %d', ...
           label, nnz(near), num2str(round(colours(k, :))), k);
  end
end
