function test_planes_record()
  % TEST_PLANES_RECORD  A click on the Z plane, then 'p', records the picked
  %   position; closing the window returns the recorded points as an N by 3
  %   double matrix, zeros(0, 3) when nothing was recorded.
  V = uint16(reshape(mod(0:40 * 30 * 20 - 1, 2000), 40, 30, 20));
  s = 2.5;
  upper = [39, 29, 19 * s];  % the volume's bounds, from 0
  % Window pixel (250, 300) is on the Z plane (slice 10) as the start-up
  % camera shows this volume, in both viewers. A click made before the event
  % loop runs is lost, so the driver first waits for a snapshot, which only
  % the running loop writes.
  click = {'key', 'd', 'wait-file', 'qarn.tif', 'click', '250', '300'};
  % {module, driver actions, rows recorded}
  cases = {
    'qarn_mpr',   [click, {'key', 'p'}],             1
    'qarn_slice', [click, {'key', 'p', 'key', 'p'}], 2
    'qarn_mpr',   {'key', 'p'},                      0  % no pick yet
    'qarn_slice', {},                                0
  };
  for c = 1:size(cases, 1)
    [name, actions, n] = cases{c, :};
    label = sprintf('%s after [%s]', name, strjoin(actions, ' '));
    if exist('qarn.tif', 'file')
      delete('qarn.tif');
    end
    qarn_no_window();
    log = qarn_drive(actions{:}, 'close');
    P = feval(name, V, s);
    qarn_drive_result(log);

    assert(isa(P, 'double') && isreal(P) && isequal(size(P), [n 3]), ...
           '%s: P is a %s %s, not %d by 3 double', label, mat2str(size(P)), class(P), n);
    if n == 0
      continue;
    end
    assert(all(all(P >= 0 & P <= upper)), '%s: P = %s is outside the volume', label, mat2str(P));
    assert(all(all(P == P(1, :))), '%s: one pick recorded twice differs: %s', label, mat2str(P));
    % On the Z plane: z is slice 10 times s, up to single precision.
    z = P(1, 3);
    assert(abs(z - 10 * s) <= 4 * eps('single') * 10 * s, '%s: z = %.17g is not 10 s', label, z);
    % The point went through single precision.
    assert(isequal(double(single(P)), P), '%s: %s is not single precision', label, mat2str(P, 17));
  end
end
