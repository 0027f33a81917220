function [V, voxelSize, info] = qarn_read_dicom_series(source, mode)
  % QARN_READ_DICOM_SERIES  Read a DICOM series, slice by slice, for the viewers.
  %   [V, voxelSize] = qarn_read_dicom_series(FOLDER) reads the single-frame
  %   DICOM files of one series in FOLDER (files that are not DICOM images,
  %   such as a DICOMDIR or notes, are skipped) with dicominfo and dicomread;
  %   in Octave these come from the dicom package (Debian: octave-dicom),
  %   which the function loads. qarn_read_dicom_series(FILES) reads the files
  %   named in the cell array FILES.
  %
  %   V(:, :, k) is slice k as dicomread returns it, Rows x Columns: V(i, j, k)
  %   is row i, column j. The slices are sorted by their position along the
  %   slice normal, the cross product of the row and column directions of
  %   ImageOrientationPatient (for an axial series, from feet to head), not by
  %   file name or InstanceNumber. voxelSize is
  %   [PixelSpacing(1) PixelSpacing(2) spacing] in mm: the spacing between
  %   rows (along i), between columns (along j), and between slices (along
  %   k), that from the slices' ImagePositionPatient along the normal; with
  %   one slice, or without positions (the slices then in InstanceNumber
  %   order), SliceThickness, else 1. Uneven positions give the warning
  %   qarn_read_dicom_series:unevenSpacing and their mean spacing.
  %
  %   Each slice is rescaled with its RescaleSlope and RescaleIntercept where
  %   it has them (CT: to Hounsfield units). V is int16, or int32 when the
  %   values do not fit int16; rescaled values must be whole numbers. So
  %
  %     [V, s] = qarn_read_dicom_series('/data/ct/series1');
  %     qarn_mpr(V, s, 'DisplayRange', [-1000 1000])
  %
  %   shows a CT scan in Hounsfield units with points recorded in mm. As i
  %   runs along the column direction and j along the row direction, with k
  %   along the normal, (i, j, k) mirrors the patient's axes: to view the
  %   anatomy unmirrored, pass permute(V, [2 1 3]) with voxelSize([2 1 3]).
  %
  %   [V, voxelSize] = qarn_read_dicom_series(..., 'raw') keeps the stored
  %   values, in dicomread's class, without the rescale.
  %   [V, voxelSize, info] = qarn_read_dicom_series(...) also returns the
  %   dicominfo of the first slice.
  %
  %   Errors (identifier qarn_read_dicom_series:<reason>): noDicomPackage (no
  %   dicominfo, and no dicom package to load), source (neither a folder nor a
  %   cell array of file names), mode (the second input is not 'raw'),
  %   noSlices (no DICOM image among the files), severalSeries (files of more
  %   than one SeriesInstanceUID: pass the files of one), sliceFormat (colour
  %   or multi-frame slices, or slices of different sizes), samePosition (two
  %   slices at one position), rescale (rescaled values that are not whole
  %   numbers or do not fit int32: read the stored values with 'raw').
  %
  %   See also qarn_read_nifti, qarn_mpr, qarn_mip, dicominfo, dicomread.
  raw = nargin > 1;
  if raw && ~(ischar(mode) && strcmpi(mode, 'raw'))
    error('qarn_read_dicom_series:mode', 'qarn_read_dicom_series: the second input can only be ''raw''.');
  end
  if nargin > 0 && ischar(source) && isfolder(source)
    entries = dir(source);
    entries = entries(~[entries.isdir]);
    files = cellfun(@(name) fullfile(source, name), {entries.name}, 'UniformOutput', false);
  elseif nargin > 0 && iscellstr(source)
    files = source(:)';
  else
    error('qarn_read_dicom_series:source', ...
          'qarn_read_dicom_series: the first input must be a folder or a cell array of file names.');
  end
  if exist('OCTAVE_VERSION', 'builtin') && exist('dicominfo') == 0
    try
      pkg('load', 'dicom');
    catch err
      error('qarn_read_dicom_series:noDicomPackage', ...
            'qarn_read_dicom_series: reading DICOM needs Octave''s dicom package (Debian: sudo apt-get install octave-dicom; elsewhere: pkg install -forge dicom): %s', ...
            err.message);
    end
  end

  infos = {};
  for f = files
    if isdicom(f{1})
      slice = dicominfo(f{1});
      if isfield(slice, 'Rows') && isfield(slice, 'Columns')
        infos{end + 1} = slice;
      end
    end
  end
  if isempty(infos)
    error('qarn_read_dicom_series:noSlices', 'qarn_read_dicom_series: no DICOM image among the %d files.', numel(files));
  end
  series = unique(cellfun(@(s) field(s, 'SeriesInstanceUID', ''), infos, 'UniformOutput', false));
  if numel(series) > 1
    error('qarn_read_dicom_series:severalSeries', ...
          'qarn_read_dicom_series: the files hold %d series (SeriesInstanceUID %s); pass the files of one as a cell array.', ...
          numel(series), strjoin(series, ', '));
  end
  for i = 1:numel(infos)
    s = infos{i};
    if field(s, 'SamplesPerPixel', 1) ~= 1 || field(s, 'NumberOfFrames', 1) ~= 1 ...
       || s.Rows ~= infos{1}.Rows || s.Columns ~= infos{1}.Columns
      error('qarn_read_dicom_series:sliceFormat', ...
            'qarn_read_dicom_series: "%s" is not a single-frame grey slice of %dx%d like the first; this reads one such slice a file.', ...
            s.Filename, infos{1}.Rows, infos{1}.Columns);
    end
  end

  [positions, spacing] = slice_positions(infos);
  [~, order] = sort(positions);
  infos = infos(order);
  pixel = field(infos{1}, 'PixelSpacing', [1; 1]);
  voxelSize = [pixel(1) pixel(2) spacing];

  for k = 1:numel(infos)
    X = dicomread(infos{k}.Filename);
    if raw
      if k == 1
        V = zeros(size(X, 1), size(X, 2), numel(infos), class(X));
      end
      V(:, :, k) = X;
      continue;
    end
    Y = double(X) * field(infos{k}, 'RescaleSlope', 1) + field(infos{k}, 'RescaleIntercept', 0);
    if k == 1
      V = zeros(size(X, 1), size(X, 2), numel(infos), 'int16');
    end
    if any(Y(:) ~= round(Y(:)))
      error('qarn_read_dicom_series:rescale', ...
            'qarn_read_dicom_series: "%s" rescales to values that are not whole numbers (RescaleSlope %g, RescaleIntercept %g); read the stored values with qarn_read_dicom_series(..., ''raw'').', ...
            infos{k}.Filename, field(infos{k}, 'RescaleSlope', 1), field(infos{k}, 'RescaleIntercept', 0));
    end
    if isa(V, 'int16') && (min(Y(:)) < -32768 || max(Y(:)) > 32767)
      V = int32(V);
    end
    if min(Y(:)) < double(intmin('int32')) || max(Y(:)) > double(intmax('int32'))
      error('qarn_read_dicom_series:rescale', ...
            'qarn_read_dicom_series: "%s" rescales to values beyond int32; read the stored values with qarn_read_dicom_series(..., ''raw'').', ...
            infos{k}.Filename);
    end
    V(:, :, k) = Y;
  end
  info = infos{1};
end

function value = field(s, name, default)
  if isfield(s, name) && ~isempty(s.(name))
    value = s.(name);
  else
    value = default;
  end
end

function [positions, spacing] = slice_positions(infos)
  % Positions along the slice normal where every slice has them, else the
  % InstanceNumber order with the SliceThickness as spacing.
  n = numel(infos);
  located = all(cellfun(@(s) isfield(s, 'ImagePositionPatient') && isfield(s, 'ImageOrientationPatient'), infos));
  if ~located || n == 1
    positions = cellfun(@(s) field(s, 'InstanceNumber', 0), infos);
    spacing = field(infos{1}, 'SliceThickness', 1);
    if ~(spacing > 0)
      spacing = 1;
    end
    return;
  end
  orientation = double(infos{1}.ImageOrientationPatient(:));
  normal = cross(orientation(1:3), orientation(4:6));
  positions = cellfun(@(s) normal' * double(s.ImagePositionPatient(:)), infos);
  steps = diff(sort(positions));
  spacing = (max(positions) - min(positions)) / (n - 1);
  if any(steps < 1e-3 * spacing) || spacing == 0
    error('qarn_read_dicom_series:samePosition', ...
          'qarn_read_dicom_series: two slices lie at the same position along the slice normal; the files hold a slice twice, or more than one stack of slices.');
  end
  if any(abs(steps - spacing) > 0.01 * spacing)
    warning('qarn_read_dicom_series:unevenSpacing', ...
            'qarn_read_dicom_series: the slices are %g to %g mm apart; V takes their mean spacing, %g mm.', ...
            min(steps), max(steps), spacing);
  end
end

%!error id=qarn_read_dicom_series:source qarn_read_dicom_series(7)
%!error id=qarn_read_dicom_series:source qarn_read_dicom_series(tempname())
%!error id=qarn_read_dicom_series:mode qarn_read_dicom_series(tempdir(), 'scaled')
