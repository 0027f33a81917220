function test_surface()
  % qarn_surface end to end with real X input, on our CPU ray caster and on
  % VTK's GPU ray caster: open the isosurface of a ball at 1000, raise it to
  % 1100 with '0', write the snapshot with 'd', close the window as its close
  % button does. The call must return, and qarn.tif must show the ball's
  % surface at 1100, shaded. Then the example of 'help qarn_surface' and a
  % 2-D V, each as its snapshot shows it.
  for caster = {{'RayCaster', 'cpu'}, {'RayCaster', 'gpu'}}
    options = caster{1};
    label = strjoin(['qarn_surface', options], ' ');
    n = 64;
    peak = 2000;
    falloff = 0.45 * n;
    [x, y, z] = ndgrid(0:n-1);
    r = sqrt((x - (n-1)/2).^2 + (y - (n-1)/2).^2 + (z - (n-1)/2).^2);
    V = uint16(round(max(0, peak * (1 - r / falloff))));
    V_before = V;

    I = qarn_snapshot({'key', '0'}, 'qarn_surface', V, 1, 1000, options{:});
    assert(isequal(V, V_before), '%s: the volume was changed', label);
    assert(isequal(size(I), [480 640 3]), '%s: snapshot of size %s', label, mat2str(size(I)));
    [rows, cols] = foreground(I);
    assert(~isempty(rows), '%s: qarn.tif shows no surface', label);

    % The default camera looks at the volume's centre from where its bounding
    % sphere fills the 30 degree view angle; the ball's isosurface at 1100 has
    % radius falloff * (1 - 1100 / peak) and must fill the matching circle.
    expect_disc(rows, cols, sqrt(3) * (n-1) / 2 / sind(15), falloff * (1 - 1100 / peak), ...
                [label ': the ball at 1100']);

    % Shaded by the headlight: the middle is brighter than the rim.
    brightness = @(row, col) mean(double(I(row, col, :)));
    middle = round(mean(rows([1 end])));
    rim = cols(1) + round(numel(cols) / 10);
    assert(brightness(middle, 320) > brightness(middle, rim) + 40, ...
           '%s: no shading: middle %.0f, rim %.0f', label, brightness(middle, 320), ...
           brightness(middle, rim));

    % The help's example: every voxel on the box's faces lies above 600, and the
    % surface is the sphere of radius about 24.5 inside, not a face of the box.
    [x, y, z] = ndgrid(-31:32, -31:32, -15:16);
    V = int16(x.^2 + y.^2 + (2*z).^2);
    I = qarn_snapshot('qarn_surface', V, 2, 600, options{:});
    [rows, cols] = foreground(I);
    assert(~isempty(rows), '%s: the help example shows nothing', label);
    expect_disc(rows, cols, sqrt(63^2 + 63^2 + 62^2) / 2 / sind(15) + 1, sqrt(600), ...
                [label ': the help example''s sphere']);

    % A 2-D V is one slice, drawn as a slab of two 8 apart: the surface is the
    % slab's wall where the slice passes the iso-value, a ring seen from above,
    % with no cap on the disc inside it.
    V = uint16(round(max(0, 2000 * (1 - hypot(x(:, :, 1) - 0.5, y(:, :, 1) - 0.5) / 28.8))));
    I = qarn_snapshot('qarn_surface', V, 8, 1000, options{:});
    [rows, cols] = foreground(I);
    assert(~isempty(rows), '%s: a 2-D V shows nothing', label);
    distance = sqrt(63^2 + 63^2 + 8^2) / 2 / sind(15);
    expect_disc(rows, cols, distance - 4, 14.4, [label ': the near rim of a 2-D V''s wall']);
    centre = I(235:246, 315:326, :);
    assert(all(all(all(centre == reshape(uint8([26 26 51]), 1, 1, 3)))), ...
           '%s: a 2-D V shows a cap inside the contour', label);
  end
end

function [rows, cols] = foreground(I)
  background = reshape(uint8([26 26 51]), 1, 1, 3);
  shown = any(qarn_scene_only(I) ~= background, 3);
  rows = find(any(shown, 2));
  cols = find(any(shown, 1));
end

function expect_disc(rows, cols, distance, radius, what)
  % A sphere or circle of `radius` seen from `distance` fills a disc this
  % wide in the window 480 pixels high, in its middle.
  diameter = 480 * tan(asin(radius / distance)) / tand(15);
  tolerance = 0.03 * diameter + 2;
  width = cols(end) - cols(1) + 1;
  height = rows(end) - rows(1) + 1;
  assert(abs(width - diameter) <= tolerance && abs(height - diameter) <= tolerance, ...
         '%s: %dx%d pixels, expected a disc of %.1f', what, width, height, diameter);
  assert(abs(mean(cols([1 end])) - 320.5) <= 3 && abs(mean(rows([1 end])) - 240.5) <= 3, ...
         '%s: not in the middle of the window', what);
end
