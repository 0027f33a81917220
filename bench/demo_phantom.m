function demo_phantom(file)
  % DEMO_PHANTOM  Writes the chest phantom of qarn_demo to FILE for the
  %   benchmark programs (BenchSupport's NewChestVolume reads it back): three
  %   int32 dimensions, three double voxel sizes, then the uint16 voxels, x
  %   fastest. The phantom comes from qarn_demo itself, which calls the
  %   stand-in viewer list of bench/demo_capture.
  global QARN_PHANTOM_FILE
  QARN_PHANTOM_FILE = file;
  here = fileparts(mfilename('fullpath'));
  addpath(fullfile(here, '..', 'demo'));
  addpath(fullfile(here, 'demo_capture'), '-begin');
  qarn_demo('surface');
end
