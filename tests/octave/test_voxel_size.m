function test_voxel_size()
  % TEST_VOXEL_SIZE  s = [sx sy sz] is the voxel size along x, y and z: the
  %   box is drawn in those units, s = [1 1 s] is the same view as the slice
  %   spacing s, and a point recorded on a plane comes back in those units.
  V = zeros(32, 32, 32, 'uint16');
  V(12:21, 12:21, 12:21) = 4000;

  % The MIP looks along z with x across and y up: the cube is drawn as
  % stretched as the voxel size along x or y, by each ray caster.
  for caster = {{}, {'RayCaster', 'cpu'}, {'RayCaster', 'gpu'}}
    options = caster{1};
    label = strjoin(['qarn_mip', options], ' ');
    I = qarn_snapshot('qarn_mip', V, 2.5, options{:});
    assert(isequal(qarn_snapshot('qarn_mip', V, [1 1 2.5], options{:}), I), ...
           '%s: [1 1 2.5] is not the view of s = 2.5', label);
    assert(isequal(qarn_snapshot('qarn_mip', V, [1; 1; 2.5], options{:}), I), ...
           '%s: [1; 1; 2.5] is not the view of s = 2.5', label);
    [w1, h1] = qarn_bright_extent(qarn_snapshot('qarn_mip', V, 1, options{:}));
    for c = {[2 1 1], 2, 1; [1 3 1], 1, 3; [0.5 1.5 4], 1 / 3, 1}'
      [s, x_scale, y_scale] = c{:};
      [w, h] = qarn_bright_extent(qarn_snapshot('qarn_mip', V, s, options{:}));
      ratio = (w / h) / (w1 / h1);
      assert(abs(ratio / (x_scale / y_scale) - 1) < 0.08, ...
             '%s, s = %s: cube %dx%d pixels against %dx%d at s = 1', label, mat2str(s), w, h, ...
             w1, h1);
    end
  end

  % A click on the Z plane and 'p': z is the plane's slice (10) times sz,
  % and x and y lie beyond what voxels of 1 could reach (39 and 29), inside
  % the box of 39 sx by 29 sy.
  R = uint16(reshape(mod(0:40 * 30 * 20 - 1, 2000), 40, 30, 20));
  s = [3 2 2.5];
  if exist('qarn.tif', 'file')
    delete('qarn.tif');
  end
  qarn_no_window();
  % A click made before the event loop runs is lost: wait for a snapshot,
  % which only the running loop writes. Pixel (450, 300) is on the near part
  % of the Z plane as the start-up camera shows this box.
  log = qarn_drive('key', 'd', 'wait-file', 'qarn.tif', 'click', '450', '300', 'key', 'p', 'close');
  P = qarn_mpr(R, s);
  qarn_drive_result(log);
  assert(isequal(size(P), [1 3]), 'recorded %d points', rows(P));
  assert(abs(P(3) - 10 * s(3)) <= 4 * eps('single') * 10 * s(3), 'z = %.17g is not 10 sz', P(3));
  assert(P(1) > 39 && P(1) <= 39 * s(1) && P(2) > 29 && P(2) <= 29 * s(2), ...
         'the point %s is not in units of the voxel size %s', mat2str(P), mat2str(s));
end
