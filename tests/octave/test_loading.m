function test_loading()
  % TEST_LOADING  The README's loading recipes end to end: a DICOM series
  %   written with the dicom package's own dicomwrite, and NIfTI-1 files
  %   written here byte by byte, read back with qarn_read_dicom_series and
  %   qarn_read_nifti into V and its voxel size, then shown in a viewer that
  %   records a point in mm.
  dicom_series();
  nifti_files();
end

function dicom_series()
  % Loading the dicom package is the reader's job (a fresh Octave has not
  % loaded it, unless the package is set to load itself).
  mkdir('empty');
  expect_error(@() qarn_read_dicom_series('empty'), 'qarn_read_dicom_series:noSlices');
  assert(exist('dicominfo') ~= 0, 'the reader did not load the dicom package');
  [status, ~] = system('command -v dcmdump');
  assert(status == 0, 'no dcmdump (Debian: dcmtk), which checks what the files hold');

  % Rows x columns x slices, every voxel a value of its own: a transpose, a
  % flip or a slice order other than along the slice normal changes V.
  [i, j, k] = ndgrid(1:24, 1:20, 1:6);
  HU = int16(2 * (i + 30 * j + 700 * k) - 1024);

  % {folder, ImageOrientationPatient, position of slice 1, spacing}: an axial
  % series (normal +z) and a coronal one (normal +y, all slices at one z).
  cases = {
    'axial',   [1 0 0 0 1 0],  [-50 -60 30],  2.5
    'coronal', [1 0 0 0 0 -1], [-50 -60 40],  3
  };
  for c = 1:size(cases, 1)
    [folder, orientation, origin, spacing] = cases{c, :};
    normal = cross(orientation(1:3), orientation(4:6));
    files = write_series(folder, 'slice_', HU, orientation, origin, normal, spacing, '1.2.826.0.1.3680043.9.7.1');

    [V, s, info] = qarn_read_dicom_series(folder);
    assert(isa(V, 'int16'), '%s: V is %s', folder, class(V));
    assert(isequal(size(V), size(HU)), '%s: V is %s, not %s', folder, mat2str(size(V)), mat2str(size(HU)));
    assert(isequal(V, HU), '%s: V differs from the series in %d voxels', folder, nnz(V ~= HU));
    assert(isequal(size(s), [1 3]) && max(abs(s - [0.7 0.9 spacing])) < 1e-9, ...
           '%s: voxel size %s, not [0.7 0.9 %g]', folder, mat2str(s, 17), spacing);
    assert(isequal(info.ImagePositionPatient(:)', origin), '%s: info is not the first slice''s', folder);
    % The file names in any order give the same V; 'raw' the stored values.
    assert(isequal(qarn_read_dicom_series(fliplr(files)), HU), '%s: the file list reads differently', folder);
    stored = qarn_read_dicom_series(folder, 'raw');
    assert(isa(stored, 'int16') && isequal(stored(:, :, 1:2:end), (HU(:, :, 1:2:end) + 1024) / 2) ...
           && isequal(stored(:, :, 2:2:end), HU(:, :, 2:2:end) + 1024), '%s: the raw values differ', folder);
  end
  pick(V, s);

  % Uneven slices: a warning, and their mean spacing.
  write_series('gap', 'slice_', HU(:, :, 1:3), [1 0 0 0 1 0], [0 0 0], [0 0 1], [2 4], '1.2.826.0.1.3680043.9.7.2');
  lastwarn('');
  [V, s] = qarn_read_dicom_series('gap');
  [~, id] = lastwarn();
  assert(strcmp(id, 'qarn_read_dicom_series:unevenSpacing'), 'uneven slices warned "%s"', id);
  assert(isequal(V, HU(:, :, 1:3)) && abs(s(3) - 3) < 1e-9, 'uneven slices: voxel size %s', mat2str(s));

  % Refusals: a second series beside the first, a slice written twice, a
  % rescale to fractions, an input that names no files.
  write_series('two', 'a', HU(:, :, 1:2), [1 0 0 0 1 0], [0 0 0], [0 0 1], 1, '1.2.826.0.1.3680043.9.7.3');
  write_series('two', 'b', HU(:, :, 1:2), [1 0 0 0 1 0], [0 0 5], [0 0 1], 1, '1.2.826.0.1.3680043.9.7.4');
  write_series('twice', 'a', HU(:, :, 1:2), [1 0 0 0 1 0], [0 0 0], [0 0 1], 1, '1.2.826.0.1.3680043.9.7.5');
  write_series('twice', 'b', HU(:, :, 1), [1 0 0 0 1 0], [0 0 0], [0 0 1], 1, '1.2.826.0.1.3680043.9.7.5');
  mkdir('fraction');
  dicomwrite(int16(magic(4)), fullfile('fraction', 'a.dcm'), ...
             struct('RescaleSlope', 0.5, 'RescaleIntercept', 0, 'PhotometricInterpretation', 'MONOCHROME2', 'Modality', 'CT'));
  refusals = {
    @() qarn_read_dicom_series('two'),             'qarn_read_dicom_series:severalSeries'
    @() qarn_read_dicom_series('twice'),           'qarn_read_dicom_series:samePosition'
    @() qarn_read_dicom_series('fraction'),        'qarn_read_dicom_series:rescale'
    @() qarn_read_dicom_series(7),                 'qarn_read_dicom_series:source'
    @() qarn_read_dicom_series('no such folder'),  'qarn_read_dicom_series:source'
    @() qarn_read_dicom_series('axial', 'scaled'), 'qarn_read_dicom_series:mode'
  };
  for r = 1:size(refusals, 1)
    expect_error(refusals{r, :});
  end
end

function files = write_series(folder, prefix, HU, orientation, origin, normal, spacing, series)
  % Writes slice k of HU into FOLDER at origin + (the sum of the first k-1
  % spacings) along normal, with row spacing 0.7 and column spacing 0.9: odd slices stored
  % as (HU + 1024) / 2 with slope 2, even ones as HU + 1024 with slope 1. The
  % files are written in an order, and named and numbered so, that neither
  % their names nor their InstanceNumbers give the slice order. A notes file
  % that is no DICOM lies among them.
  if ~isfolder(folder)
    mkdir(folder);
  end
  n = size(HU, 3);
  steps = [0, cumsum(spacing .* ones(1, n - 1))];
  order = [2:2:n, 1:2:n];
  files = cell(1, n);
  for w = 1:n
    k = order(w);
    info = struct('PhotometricInterpretation', 'MONOCHROME2', 'Modality', 'CT', ...
                  'SeriesInstanceUID', series, 'InstanceNumber', w, ...
                  'ImageOrientationPatient', orientation(:), ...
                  'ImagePositionPatient', (origin + steps(k) * normal)(:), ...
                  'SliceThickness', 1, 'RescaleIntercept', -1024, 'RescaleSlope', 2 - ~mod(k, 2));
    files{w} = fullfile(folder, sprintf('%s%02d.dcm', prefix, w));
    write_slice(files{w}, (HU(:, :, k) + 1024) / info.RescaleSlope, info);
  end
  fid = fopen(fullfile(folder, 'notes.txt'), 'w');
  fprintf(fid, 'not a DICOM file\n');
  fclose(fid);
end

function write_slice(file, X, info)
  % dicomwrite of the dicom package 0.5.1 writes the two entries of
  % PixelSpacing in the reverse order: what the file is to hold, row spacing
  % 0.7 and column spacing 0.9, is checked in the file itself.
  wanted = [0.7 0.9];
  for given = {wanted, fliplr(wanted)}
    info.PixelSpacing = given{1}(:);
    dicomwrite(X, file, info);
    if isequal(dicom_values(file, 'PixelSpacing'), wanted)
      break;
    end
  end
  assert(isequal(dicom_values(file, 'PixelSpacing'), wanted), '%s holds no PixelSpacing 0.7\\0.9', file);
  assert(isequal(dicom_values(file, 'ImagePositionPatient'), info.ImagePositionPatient(:)'), ...
         '%s holds another ImagePositionPatient', file);
end

function values = dicom_values(file, tag)
  % The numbers of a DS element as the file holds them, read by dcmdump.
  [status, out] = system(sprintf('dcmdump +P %s ''%s''', tag, file));
  assert(status == 0, 'dcmdump %s: %s', file, out);
  text = regexp(out, '\[([^\]]*)\]', 'tokens', 'once');
  assert(~isempty(text), '%s holds no %s: %s', file, tag, out);
  values = str2double(strsplit(text{1}, '\'));
end

function pick(V, s)
  % The loaded scan in qarn_slice: a click on its axial plane and 'p' record
  % a point in mm on the middle slice (3 of 0..5), inside the box.
  if exist('qarn.tif', 'file')
    delete('qarn.tif');
  end
  qarn_no_window();
  log = qarn_drive('key', 'd', 'wait-file', 'qarn.tif', 'click', '320', '240', 'key', 'p', 'close');
  P = qarn_slice(V, s);
  qarn_drive_result(log);
  assert(isequal(size(P), [1 3]), 'recorded %d points', rows(P));
  upper = (size(V) - 1) .* s;
  assert(abs(P(3) - 3 * s(3)) <= 4 * eps('single') * upper(3), 'z = %.17g is not slice 3 at %g mm', P(3), s(3));
  assert(all(P(1:2) >= 0 & P(1:2) <= upper(1:2)), 'the point %s is outside the box %s', mat2str(P), mat2str(upper));
end

function nifti_files()
  % The reader uncompresses .nii.gz files in tempdir(), which must be left
  % empty, after an error too.
  mkdir('tmp');
  temp = fullfile(pwd(), 'tmp');
  old_tmpdir = getenv('TMPDIR');
  setenv('TMPDIR', temp);
  restore = onCleanup(@() setenv('TMPDIR', old_tmpdir));

  [i, j, k] = ndgrid(1:24, 1:20, 1:6);
  W = int16(i + 30 * j + 700 * k - 2000);
  d3 = [3 24 20 6 1 1 1 1];

  % {file, stored voxels, header fields, expected V, expected voxel size}
  cases = {
    'int16.nii',          W,              {},                                           W,              [0.7 0.9 2.5]
    'int16-be.nii.gz',    W,              {'order', 'ieee-be'},                         W,              [0.7 0.9 2.5]
    'uint8-be.nii',       uint8(W / 32),  {'order', 'ieee-be'},                         uint8(W / 32),  [0.7 0.9 2.5]
    'int8.nii.gz',        int8(W / 64),   {},                                           int8(W / 64),   [0.7 0.9 2.5]
    'uint32-be.nii',      uint32(W),      {'order', 'ieee-be'},                         uint32(W),      [0.7 0.9 2.5]
    'float32-be.nii',     single(W) / 4,  {'order', 'ieee-be'},                         single(W) / 4,  [0.7 0.9 2.5]
    'int64.nii.gz',       int64(W) * 1e6, {},                                           int64(W) * 1e6, [0.7 0.9 2.5]
    % Scaling: kept in the stored class where the values fit, else int16,
    % else int32; a slope of 0 is no scaling.
    'scaled-be.nii.gz',   W,              {'order', 'ieee-be', 'slope', 2, 'inter', 10}, 2 * W + 10,    [0.7 0.9 2.5]
    'uint16-hu.nii',      uint16(W + 2000), {'slope', 1, 'inter', -1024},               W + 976,        [0.7 0.9 2.5]
    'int16-wide.nii',     W * 5,          {'slope', 4, 'inter', -3},                    int32(W) * 20 - 3, [0.7 0.9 2.5]
    'slope0.nii',         W,              {'slope', 0, 'inter', 500},                   W,              [0.7 0.9 2.5]
    'float-scaled.nii',   single(W),      {'slope', 0.5, 'inter', 1},                   single(W) / 2 + 1, [0.7 0.9 2.5]
    % Header forms: voxels after an extension, a 4-D header of one volume,
    % a 2-D image, metres, missing pixdim.
    'offset.nii',         W,              {'vox_offset', 416},                          W,              [0.7 0.9 2.5]
    'one-volume.nii',     W,              {'dim', [4 24 20 6 1 1 1 1]},                 W,              [0.7 0.9 2.5]
    'slice.nii',          W(:, :, 2),     {'dim', [2 24 20 1 1 1 1 1]},                 W(:, :, 2),     [0.7 0.9 1]
    'metres.nii.gz',      W,              {'pixdim', [1 7 9 25] * 1e-4, 'units', 1},     W,              [0.7 0.9 2.5]
    'no-pixdim.nii',      W,              {'pixdim', [1 0 0.9 NaN]},                    W,              [1 0.9 1]
  };
  for c = 1:size(cases, 1)
    [file, stored, fields, expected, voxel] = cases{c, :};
    write_nifti(file, stored, fields{:});
    [V, s, hdr] = qarn_read_nifti(file);
    assert(strcmp(class(V), class(expected)), '%s: V is %s, not %s', file, class(V), class(expected));
    assert(isequal(V, expected), '%s: V differs in %d voxels (size %s)', file, ...
           nnz(V(:) ~= expected(:)), mat2str(size(V)));
    assert(isequal(size(s), [1 3]) && max(abs(s - voxel)) < 1e-5, '%s: voxel size %s, not %s', ...
           file, mat2str(s), mat2str(voxel));
    assert(strcmp(hdr.byte_order, option(fields, 'order', 'ieee-le')), '%s: read as %s', file, hdr.byte_order);
  end
  % 'raw': the stored values, unscaled, and the scaling in the header.
  [V, ~, hdr] = qarn_read_nifti('scaled-be.nii.gz', 'raw');
  assert(isequal(V, W) && hdr.scl_slope == 2 && hdr.scl_inter == 10, '''raw'' scaled the values');
  pick(qarn_read_nifti('int16-be.nii.gz'), [0.7 0.9 2.5]);

  % Refusals, each before any voxel is returned.
  write_nifti('nifti2.nii.gz', W, 'sizeof_hdr', 540);
  write_nifti('pair.nii', W, 'magic', ['ni1' char(0)]);
  write_nifti('pair.hdr', W, 'magic', ['ni1' char(0)]);
  write_nifti('analyze.nii', W, 'magic', char([0 0 0 0]));
  write_nifti('series.nii', W, 'dim', [4 24 20 6 3 1 1 1]);
  write_nifti('complex.nii', W, 'datatype', 32);
  write_nifti('rgb.nii.gz', W, 'datatype', 128);
  write_nifti('short.nii', W, 'voxels', numel(W) - 1);
  write_nifti('dim0.nii', W, 'dim', [0 24 20 6 1 1 1 1]);
  write_nifti('fraction.nii', W, 'slope', 0.5);
  write_nifti('beyond.nii', W * 10, 'slope', 1e6);
  write_nifti('int64-scaled.nii', int64(W), 'slope', 2);
  fid = fopen('noise.nii.gz', 'w');
  fwrite(fid, uint8(1:100));
  fclose(fid);
  refusals = {
    'nifti2.nii.gz',  'nifti2'
    'pair.nii',       'headerPair'
    'pair.hdr',       'headerPair'
    'analyze.nii',    'notNifti1'
    'series.nii',     'dimensions'
    'complex.nii',    'datatype'
    'rgb.nii.gz',     'datatype'
    'short.nii',      'truncated'
    'dim0.nii',       'header'
    'fraction.nii',   'scaling'
    'beyond.nii',     'scaling'
    'int64-scaled.nii', 'scaling'
    'noise.nii.gz',   'gunzip'
    'missing.nii',    'notFound'
    'tmp',            'notFound'
  };
  for r = 1:size(refusals, 1)
    expect_error(@() qarn_read_nifti(refusals{r, 1}), ['qarn_read_nifti:' refusals{r, 2}]);
  end
  expect_error(@() qarn_read_nifti('int16.nii', 'scaled'), 'qarn_read_nifti:mode');
  expect_error(@() qarn_read_nifti(3), 'qarn_read_nifti:fileName');
  left = dir(temp);
  assert(numel(left) == 2, 'the reader left %s in tempdir()', strjoin({left(3:end).name}, ', '));
end

function write_nifti(file, V, varargin)
  % Writes V as a single-file NIfTI-1 image: the 348-byte header field by
  % field, 4 extension bytes, the voxels from vox_offset. Name-value pairs
  % set header fields, or spoil them: order ('ieee-le'), datatype (V's
  % class), dim (V's size), pixdim ([1 0.7 0.9 2.5]), units (2, mm), slope
  % and inter (0), vox_offset (352), magic, sizeof_hdr (348), voxels (how
  % many are written: all). A name ending in .gz is gzipped.
  codes = {'uint8', 2; 'int16', 4; 'int32', 8; 'single', 16; 'double', 64; 'int8', 256;
           'uint16', 512; 'uint32', 768; 'int64', 1024};
  code = codes{strcmp(codes(:, 1), class(V)), 2};
  dims = [ndims(V) size(V) ones(1, 7 - ndims(V))];
  opts = struct('order', 'ieee-le', 'datatype', code, 'dim', dims, 'pixdim', [1 0.7 0.9 2.5], ...
                'units', 2, 'slope', 0, 'inter', 0, 'vox_offset', 352, 'magic', ['n+1' char(0)], ...
                'sizeof_hdr', 348, 'voxels', numel(V));
  for p = 1:2:numel(varargin)
    opts.(varargin{p}) = varargin{p + 1};
  end
  name = regexprep(file, '\.gz$', '');
  fid = fopen(name, 'w', opts.order);
  fwrite(fid, zeros(1, opts.vox_offset, 'uint8'), 'uint8');
  at = @(offset) fseek(fid, offset, 'bof');
  at(0);   fwrite(fid, opts.sizeof_hdr, 'int32');
  at(40);  fwrite(fid, opts.dim, 'int16');
  at(70);  fwrite(fid, [opts.datatype, 8 * numel(typecast(V(1), 'uint8'))], 'int16');
  at(76);  fwrite(fid, [opts.pixdim, zeros(1, 8 - numel(opts.pixdim))], 'float32');
  at(108); fwrite(fid, [opts.vox_offset, opts.slope, opts.inter], 'float32');
  at(123); fwrite(fid, opts.units, 'uint8');
  at(148); fwrite(fid, 'written by test_loading', 'char');
  at(344); fwrite(fid, opts.magic, 'uint8');
  if opts.vox_offset > 352
    % An extension fills the room before the voxels: its size, code (6, a
    % comment) and text.
    at(348); fwrite(fid, [1 0 0 0], 'uint8');
    fwrite(fid, [opts.vox_offset - 352, 6], 'int32');
    fwrite(fid, 'a comment that the reader skips', 'char');
  end
  at(opts.vox_offset);
  precision = class(V);
  if strcmp(precision, 'single')
    precision = 'float32';
  end
  fwrite(fid, V(1:opts.voxels), precision);
  fclose(fid);
  if ~strcmp(name, file)
    gzip(name);
    delete(name);
  end
end

function value = option(fields, name, default)
  value = default;
  at = find(strcmp(fields(1:2:end), name), 1);
  if ~isempty(at)
    value = fields{2 * at};
  end
end

function expect_error(f, id)
  try
    f();
  catch err
    assert(strcmp(err.identifier, id), 'expected %s, got %s: %s', id, err.identifier, err.message);
    return;
  end
  error('expected the error %s; the call returned', id);
end
