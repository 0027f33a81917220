function test_planes_start()
  % TEST_PLANES_START  What the first frame shows, read from the snapshot: the
  %   frames of the planes are drawn in their own colours (X red, Y yellow,
  %   Z blue). qarn_mpr opens with all three planes, qarn_slice with the Z
  %   plane alone, and the planes' own key '1' brings the X plane back.
  V = uint16(reshape(mod(0:40 * 30 * 20 - 1, 2000), 40, 30, 20));
  % {module, keys typed before the snapshot, X shown, Y shown}
  cases = {
    'qarn_mpr',   {},           true,  true
    'qarn_slice', {},           false, false
    'qarn_slice', {'key', '1'}, true,  false
    'qarn_mpr',   {'key', '1'}, false, true
  };
  for c = 1:size(cases, 1)
    [name, keys, x_shown, y_shown] = cases{c, :};
    label = sprintf('%s after [%s]', name, strjoin(keys, ' '));
    if exist('qarn.tif', 'file')
      delete('qarn.tif');
    end
    qarn_no_window();
    log = qarn_drive(keys{:}, 'key', 'd', 'wait-file', 'qarn.tif', 'close');
    P = feval(name, V, 2.5);
    qarn_drive_result(log);
    assert(isequal(size(P), [0 3]), '%s: recorded %d points', label, rows(P));

    frame = imread('qarn.tif');
    assert(isequal(size(frame), [480 640 3]), '%s: snapshot of size %s', label, mat2str(size(frame)));
    [red, yellow, blue] = frame_pixels(frame);
    printf('%s: red %d, yellow %d, blue %d frame pixels\n', label, red, yellow, blue);
    assert(blue > 100, '%s: the Z plane is not shown', label);
    assert((red > 100) == x_shown && (red == 0) == ~x_shown, ...
           '%s: X plane shown should be %d; %d red pixels', label, x_shown, red);
    assert((yellow > 100) == y_shown && (yellow == 0) == ~y_shown, ...
           '%s: Y plane shown should be %d; %d yellow pixels', label, y_shown, yellow);
  end
end

function [red, yellow, blue] = frame_pixels(frame)
  % Saturated pixels of each frame colour. The planes' textures are grey and
  % the background is (25, 25, 51), so neither counts, nor the orientation
  % marker's axes, coloured as the frames.
  frame = qarn_scene_only(frame);
  r = frame(:, :, 1) > 200;
  g = frame(:, :, 2) > 200;
  b = frame(:, :, 3) > 200;
  r0 = frame(:, :, 1) < 60;
  g0 = frame(:, :, 2) < 60;
  b0 = frame(:, :, 3) < 60;
  red = nnz(r & g0 & b0);
  yellow = nnz(r & g & b0);
  blue = nnz(b & r0 & g0);
end
