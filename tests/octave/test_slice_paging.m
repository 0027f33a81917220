function test_slice_paging()
  % TEST_SLICE_PAGING  Up and Down move the plane under the pointer by one
  %   slice, Page Up and Page Down by ten, clamped at both ends of the
  %   volume, as real X keys; a point recorded after paging has the plane's
  %   new position. qarn_slice pages its Z plane; in qarn_mpr the pointer on
  %   the Y plane pages that plane.
  V = uint16(reshape(mod(0:40 * 30 * 12 - 1, 2000), 40, 30, 12));
  s = 1.5;
  % Window pixel (320, 260) is on the Z plane at every slice of this volume,
  % and (250, 222) on the Y plane at slices 14 to 16, as the start-up camera
  % shows them. A click made before the event loop runs is lost, so the
  % driver first waits for a snapshot, which only the running loop writes.
  on_z = {'click', '320', '260', 'key', 'p'};
  on_y = {'click', '250', '222', 'key', 'p'};
  start = {'key', 'd', 'wait-file', 'qarn.tif'};
  % {module, driver actions, column of P, its values}: the Z plane starts at
  % slice 6 (z = 9) of 0..11, the Y plane at 15 of 0..29.
  cases = {
    'qarn_slice', [start, on_z, 'key', 'Up', on_z, 'key', 'Page_Up', on_z, 'key', 'Up', on_z, ...
                   'key', 'Page_Down', on_z, 'key', 'Page_Down', on_z, 'key', 'Down', on_z, ...
                   'key', 'Up', on_z], ...
    3, [6 7 11 11 1 0 0 1] * s
    'qarn_mpr', [start, on_y, 'key', 'Up', on_y, 'key', 'Down', 'key', 'Down', on_y], ...
    2, [15 16 14]
  };
  for c = 1:size(cases, 1)
    [name, actions, column, expected] = cases{c, :};
    if exist('qarn.tif', 'file')
      delete('qarn.tif');
    end
    qarn_no_window();
    log = qarn_drive(actions{:}, 'close');
    P = feval(name, V, s);
    qarn_drive_result(log);
    assert(isequal(size(P), [numel(expected) 3]), '%s: %d points recorded, not %d: %s', ...
           name, rows(P), numel(expected), mat2str(P));
    % Up to single precision, in which the points are kept.
    got = P(:, column)';
    assert(all(abs(got - expected) <= 4 * eps('single') * max(expected)), ...
           '%s: column %d of P is %s, not %s', name, column, mat2str(got), mat2str(expected));
  end
end
