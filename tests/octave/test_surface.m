function test_surface()
  % qarn_surface end to end with real X input: open the isosurface of a ball
  % at 1000, raise it to 1100 with '0', write the snapshot with 'd', close the
  % window as its close button does. The call must return, and qarn.tif must
  % show the ball's surface at 1100, shaded.
  n = 64;
  peak = 2000;
  falloff = 0.45 * n;
  [x, y, z] = ndgrid(0:n-1);
  r = sqrt((x - (n-1)/2).^2 + (y - (n-1)/2).^2 + (z - (n-1)/2).^2);
  V = uint16(round(max(0, peak * (1 - r / falloff))));
  V_before = V;
  if exist('qarn.tif', 'file')
    delete('qarn.tif');
  end

  log_file = qarn_drive('key', '0', 'key', 'd', 'wait-file', 'qarn.tif', 'close');
  qarn_surface(V, 1, 1000);
  qarn_drive_result(log_file);

  assert(isequal(V, V_before), 'the volume was changed');
  I = imread('qarn.tif');
  assert(isequal(size(I), [480 640 3]), 'snapshot of size %s', mat2str(size(I)));
  background = reshape(uint8([26 26 51]), 1, 1, 3);
  foreground = any(I ~= background, 3);
  rows = find(any(foreground, 2));
  cols = find(any(foreground, 1));
  assert(~isempty(rows), 'qarn.tif shows no surface');

  % The default camera looks at the volume's centre from where its bounding
  % sphere fills the 30 degree view angle; the ball's isosurface at 1100 has
  % radius falloff * (1 - 1100 / peak) and must fill the matching circle.
  distance = sqrt(3) * (n-1) / 2 / sind(15);
  diameter = 480 * tan(asin(falloff * (1 - 1100 / peak) / distance)) / tand(15);
  tolerance = 0.03 * diameter + 2;
  width = cols(end) - cols(1) + 1;
  height = rows(end) - rows(1) + 1;
  assert(abs(width - diameter) <= tolerance && abs(height - diameter) <= tolerance, ...
         'surface %dx%d pixels, expected a disc of %.1f (iso-value 1100)', width, height, diameter);
  assert(abs(mean(cols([1 end])) - 320.5) <= 2 && abs(mean(rows([1 end])) - 240.5) <= 2, ...
         'surface not centred');

  % Shaded by the headlight: the middle is brighter than the rim.
  brightness = @(row, col) mean(double(I(row, col, :)));
  middle = round(mean(rows([1 end])));
  rim = cols(1) + round(width / 10);
  assert(brightness(middle, 320) > brightness(middle, rim) + 40, ...
         'no shading: middle %.0f, rim %.0f', brightness(middle, 320), brightness(middle, rim));

  % A 2-D V, one slice of the ball, is no empty window: it shows the disc
  % where the slice reaches the iso-value, in the middle of the window.
  delete('qarn.tif');
  log_file = qarn_drive('key', 'd', 'wait-file', 'qarn.tif', 'close');
  qarn_surface(V(:, :, n/2), 1, 1000);
  qarn_drive_result(log_file);
  I = imread('qarn.tif');
  foreground = any(I ~= background, 3);
  rows = find(any(foreground, 2));
  cols = find(any(foreground, 1));
  assert(~isempty(rows), 'a 2-D V shows nothing');
  assert(abs(numel(rows) - numel(cols)) <= 2, 'the disc of a 2-D V is %dx%d pixels', ...
         numel(cols), numel(rows));
  assert(abs(mean(cols([1 end])) - 320.5) <= 2 && abs(mean(rows([1 end])) - 240.5) <= 2, ...
         'the disc of a 2-D V is not centred');
end
