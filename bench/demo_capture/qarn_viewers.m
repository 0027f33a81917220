function viewers = qarn_viewers(name)
  % QARN_VIEWERS  A stand-in for the viewer list, ahead of the real one on
  %   the path of bench/demo_phantom.m: every viewer's call writes its V and
  %   voxel size to the file that the global QARN_PHANTOM_FILE names, in
  %   place of opening a window, so that the benchmarks draw the demo's own
  %   phantom.
  names = {'qarn_mpr', 'qarn_slice', 'qarn_surface', 'qarn_mip'};
  viewers = struct('name', names, 'call', @write_volume, 'outputs', 0);
  if nargin > 0
    viewers = viewers(strcmp({viewers.name}, name));
  end
end

function write_volume(V, voxel, varargin)
  global QARN_PHANTOM_FILE
  fid = fopen(QARN_PHANTOM_FILE, 'w');
  assert(fid >= 0, 'cannot write %s', QARN_PHANTOM_FILE);
  fwrite(fid, size(V), 'int32');
  fwrite(fid, voxel, 'double');
  fwrite(fid, V, class(V));
  fclose(fid);
end
