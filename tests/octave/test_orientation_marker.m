function test_orientation_marker()
  % TEST_ORIENTATION_MARKER  Every viewer asked for its orientation marker
  %   ('OrientationMarker', true or 'on') draws it in the lower right corner
  %   and leaves the rest of the window as it is without it (the default,
  %   false or 'off'). The marker takes
  %   no mouse input: clicks in its corner pick the plane under it, 'p'
  %   records the same points with and without it, and a drag that starts in
  %   the corner turns the view as it does without the marker.
  V = zeros(40, 30, 20, 'uint16');
  V(10:30, 8:22, 5:15) = 2000;
  corner = false(480, 640);
  corner(end - 119:end, end - 119:end) = true;
  cases = {'qarn_mip', {V, 1}; 'qarn_surface', {V, [1 1 2], 1000}; ...
           'qarn_mpr', {V, 2.5}; 'qarn_slice', {V, 1}};
  for c = 1:size(cases, 1)
    [name, args] = cases{c, :};
    with = qarn_snapshot(name, args{:}, 'OrientationMarker', true);
    without = qarn_snapshot(name, args{:});
    changed = any(with ~= without, 3);
    printf('%s: %d pixels of the corner changed, %d elsewhere\n', name, ...
           nnz(changed & corner), nnz(changed & ~corner));
    assert(nnz(changed & corner) > 100, '%s: no marker in the corner', name);
    assert(~any(changed(~corner)), '%s: the marker changed %d pixels outside its corner', ...
           name, nnz(changed & ~corner));
  end
  assert(isequal(qarn_snapshot('qarn_mip', V, 1, 'OrientationMarker', 'off'), ...
                 qarn_snapshot('qarn_mip', V, 1, 'orientationmarker', 0)), '''off'' is not 0');

  % A 2-D V of 48x36 reaches under the corner: window pixel (532, 375) shows
  % the plane there, inside the marker's corner, and (300, 250) in the
  % middle. A click made before the event loop runs is lost, so the driver
  % first waits for a snapshot, which only the running loop writes.
  P = uint16(reshape(mod(0:48 * 36 - 1, 2000), 48, 36));
  clicks = {'key', 'd', 'wait-file', 'qarn.tif', 'click', '300', '250', 'key', 'p', ...
            'click', '532', '375', 'key', 'p'};
  points = cell(1, 2);
  options = {{'OrientationMarker', 'on'}, {}};
  for m = 1:2
    if exist('qarn.tif', 'file')
      delete('qarn.tif');
    end
    qarn_no_window();
    log = qarn_drive(clicks{:}, 'close');
    points{m} = qarn_slice(P, 1, options{m}{:});
    qarn_drive_result(log);
  end
  assert(rows(points{1}) == 2, 'with the marker %d points were recorded, not 2', rows(points{1}));
  assert(isequal(points{1}, points{2}), 'the marker changed the picks: %s against %s', ...
         mat2str(points{1}), mat2str(points{2}));
  assert(points{1}(2, 1) > points{1}(1, 1) && points{1}(2, 2) > points{1}(1, 2), ...
         'the click in the corner did not pick the plane''s far corner: %s', mat2str(points{1}));

  % A drag from inside the corner turns the camera alike.
  turned = cell(1, 2);
  for m = 1:2
    if exist('qarn.tif', 'file')
      delete('qarn.tif');
    end
    qarn_no_window();
    log = qarn_drive('sleep', '0.5', 'drag', '600', '440', '-80', '-60', 'sleep', '0.5', ...
                     'key', 'd', 'wait-file', 'qarn.tif', 'close');
    qarn_mip(V, 1, options{m}{:});
    qarn_drive_result(log);
    turned{m} = qarn_scene_only(imread('qarn.tif'));
  end
  assert(~isequal(turned{1}, qarn_scene_only(without_marker_mip(V))), 'the drag turned nothing');
  assert(isequal(turned{1}, turned{2}), 'a drag from the corner turns the view otherwise');
end

function I = without_marker_mip(V)
  I = qarn_snapshot('qarn_mip', V, 1, 'OrientationMarker', false);
end
