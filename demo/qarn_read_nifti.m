function [V, voxelSize, hdr] = qarn_read_nifti(filename, mode)
  % QARN_READ_NIFTI  Read a NIfTI-1 volume (.nii or .nii.gz) for the viewers.
  %   [V, voxelSize] = qarn_read_nifti(FILE) reads the single-file NIfTI-1
  %   image FILE (.nii, or .nii.gz, which is uncompressed to a temporary
  %   file in tempdir() that is deleted afterwards). V(i, j, k) is the
  %   file's voxel (i, j, k), the first index running fastest, as the file
  %   stores it; the orientation in the header (qform, sform) is not
  %   applied. voxelSize is the 1x3 [sx sy sz] from pixdim, in mm (converted
  %   from metres or microns where xyzt_units says so; as stored when the
  %   units are unknown); an entry that is 0 or not finite, and the third
  %   entry of a 2-D image, is 1. So
  %
  %     [V, s] = qarn_read_nifti('head.nii.gz');
  %     qarn_mpr(V, s)
  %
  %   shows the scan with points recorded in mm.
  %
  %   The header's byte order is found from sizeof_hdr (348) and holds for
  %   the voxels. Integer voxels come back in their own class (uint8, int8,
  %   uint16, int16, uint32, int32, and int64 or uint64, which the viewers do
  %   not take: convert them, e.g. int32(V)); float32 and float64 voxels as
  %   single and double, which the viewers do not take either: convert them
  %   to an integer class whose range holds the values, e.g. int16(V) for
  %   values in -32768..32767, or int16(V * 100) for small fractions.
  %
  %   Scaling: when scl_slope is nonzero and finite and the pair (scl_slope,
  %   scl_inter) is not (1, 0), V is scl_slope * stored + scl_inter. For
  %   integer voxels every scaled value must be a whole number; V then keeps
  %   the stored class when all values fit in it, else becomes int16, else
  %   int32 (e.g. uint16 stored values 0..4095 with scl_inter -1024 give an
  %   int16 V). Scaled values that are not whole, or that do not fit in
  %   int32, end in the error qarn_read_nifti:scaling: read the stored values
  %   with 'raw' then. Float voxels are scaled in their own class. A scl_slope
  %   of 0 means no scaling, as the NIfTI-1 format defines it.
  %
  %   [V, voxelSize] = qarn_read_nifti(FILE, 'raw') returns the stored values
  %   unscaled, in their own class; hdr.scl_slope and hdr.scl_inter say how
  %   to scale them, e.g. single(V) * hdr.scl_slope + hdr.scl_inter.
  %
  %   [V, voxelSize, hdr] = qarn_read_nifti(...) also returns the header's
  %   fields as a struct: dim, datatype, bitpix, pixdim, vox_offset,
  %   scl_slope, scl_inter, xyzt_units, descrip, qform_code, sform_code,
  %   quatern_b, quatern_c, quatern_d, qoffset_x, qoffset_y, qoffset_z,
  %   srow_x, srow_y, srow_z and byte_order ('ieee-le' or 'ieee-be').
  %
  %   Errors (identifier qarn_read_nifti:<reason>):
  %     fileName    FILE is not a file name
  %     mode        the second input is not 'raw'
  %     notFound    FILE cannot be opened
  %     gunzip      a .nii.gz file cannot be uncompressed
  %     nifti2      a NIfTI-2 file (sizeof_hdr 540): convert it to NIfTI-1
  %     headerPair  a .hdr/.img pair (or its header, magic "ni1"): convert it
  %                 to a single .nii file
  %     notNifti1   no NIfTI-1 header (sizeof_hdr or the magic "n+1" wrong;
  %                 an Analyze 7.5 header has no magic)
  %     header      a header field out of its range (dim, vox_offset)
  %     dimensions  more than 3 dimensions with an extent above 1 (a time
  %                 series, several volumes): the viewers show one volume
  %     datatype    complex, RGB, 1-bit, 128-bit float or unknown voxels
  %     truncated   the file ends before the last voxel
  %     scaling     scaled values that are not whole or do not fit int32
  %
  %   See also qarn_read_dicom_series, qarn_mpr, qarn_mip.
  if nargin < 1 || ~ischar(filename) || isempty(filename) || size(filename, 1) ~= 1
    error('qarn_read_nifti:fileName', 'qarn_read_nifti: FILE must be a file name (a character row vector).');
  end
  raw = nargin > 1;
  if raw && ~(ischar(mode) && strcmpi(mode, 'raw'))
    error('qarn_read_nifti:mode', 'qarn_read_nifti: the second input can only be ''raw''.');
  end
  if ~isempty(regexpi(filename, '\.(hdr|img)(\.gz)?$', 'once'))
    error('qarn_read_nifti:headerPair', ...
          'qarn_read_nifti: "%s" is part of a .hdr/.img pair; this reader reads single .nii (or .nii.gz) files: convert the pair to one .nii file.', ...
          filename);
  end
  if exist(filename, 'dir') || fopen_check(filename)
    error('qarn_read_nifti:notFound', 'qarn_read_nifti: cannot open the file "%s".', filename);
  end

  if isempty(regexpi(filename, '\.gz$', 'once'))
    [V, voxelSize, hdr] = read_file(filename, filename, raw);
    return;
  end
  % The temporary folder goes with this function's workspace, whether it
  % returns or fails.
  folder = tempname();
  mkdir(folder);
  cleanup = onCleanup(@() remove_folder(folder));
  try
    names = gunzip(filename, folder);
  catch err
    error('qarn_read_nifti:gunzip', 'qarn_read_nifti: cannot uncompress "%s": %s', filename, err.message);
  end
  if numel(names) ~= 1
    error('qarn_read_nifti:gunzip', 'qarn_read_nifti: "%s" did not uncompress to one file.', filename);
  end
  [V, voxelSize, hdr] = read_file(names{1}, filename, raw);
end

function failed = fopen_check(filename)
  fid = fopen(filename, 'r');
  failed = fid < 0;
  if ~failed
    fclose(fid);
  end
end

function remove_folder(folder)
  if exist(folder, 'dir')
    if exist('OCTAVE_VERSION', 'builtin')
      confirm_recursive_rmdir(false, 'local');
    end
    rmdir(folder, 's');
  end
end

function [V, voxelSize, hdr] = read_file(path, filename, raw)
  fid = fopen(path, 'r');
  closer = onCleanup(@() fclose(fid));
  bytes = fread(fid, 348, '*uint8')';
  hdr = parse_header(bytes, filename);

  dims = double(hdr.dim(2:hdr.dim(1) + 1));
  if numel(dims) > 3 && any(dims(4:end) > 1)
    error('qarn_read_nifti:dimensions', ...
          'qarn_read_nifti: "%s" holds a %s array; this reader reads one 2-D or 3-D volume (the dimensions past the third must be 1).', ...
          filename, strjoin(arrayfun(@num2str, dims, 'UniformOutput', false), 'x'));
  end
  dims = dims(1:min(end, 3));
  if isscalar(dims)
    dims(2) = 1;
  end
  [precision, bytes_per_voxel] = voxel_type(hdr.datatype, filename);

  count = prod(dims);
  fseek(fid, 0, 'eof');
  available = ftell(fid) - hdr.vox_offset;
  if available < count * bytes_per_voxel
    error('qarn_read_nifti:truncated', ...
          'qarn_read_nifti: "%s" ends %d bytes after vox_offset %d; its %d voxels need %d.', ...
          filename, max(available, 0), hdr.vox_offset, count, count * bytes_per_voxel);
  end
  fseek(fid, hdr.vox_offset, 'bof');
  V = reshape(fread(fid, count, precision, 0, hdr.byte_order), dims);
  if ~raw
    V = scale(V, double(hdr.scl_slope), double(hdr.scl_inter), filename);
  end
  voxelSize = voxel_size(hdr);
end

function hdr = parse_header(bytes, filename)
  if numel(bytes) < 4
    error('qarn_read_nifti:notNifti1', 'qarn_read_nifti: "%s" is too short for a NIfTI-1 header.', filename);
  end
  [~, ~, machine] = computer();
  size_native = typecast(bytes(1:4), 'int32');
  size_swapped = swapbytes(size_native);
  if size_native == 348 || size_swapped == 348
    swap = size_native ~= 348;
  elseif size_native == 540 || size_swapped == 540
    error('qarn_read_nifti:nifti2', ...
          'qarn_read_nifti: "%s" is a NIfTI-2 file; this reader reads NIfTI-1: save it as NIfTI-1 (most tools can), or read it with a NIfTI-2 reader.', ...
          filename);
  else
    error('qarn_read_nifti:notNifti1', ...
          'qarn_read_nifti: "%s" is not a NIfTI-1 file: its first four bytes are not sizeof_hdr 348 in either byte order.', ...
          filename);
  end
  if numel(bytes) < 348
    error('qarn_read_nifti:truncated', 'qarn_read_nifti: "%s" ends inside its 348-byte header.', filename);
  end
  field = @(offset, type, n) header_field(bytes, offset, type, n, swap);

  magic = char(bytes(345:348));
  if strcmp(magic, ['ni1' char(0)])
    error('qarn_read_nifti:headerPair', ...
          'qarn_read_nifti: "%s" is the header of a .hdr/.img pair; this reader reads single .nii (or .nii.gz) files: convert the pair to one .nii file.', ...
          filename);
  elseif ~strcmp(magic, ['n+1' char(0)])
    error('qarn_read_nifti:notNifti1', ...
          'qarn_read_nifti: "%s" has no NIfTI-1 magic "n+1" (an Analyze 7.5 header has none): this reader reads NIfTI-1 only.', ...
          filename);
  end

  if xor(machine == 'B', swap)
    hdr.byte_order = 'ieee-be';
  else
    hdr.byte_order = 'ieee-le';
  end
  hdr.dim = double(field(40, 'int16', 8));
  hdr.datatype = double(field(70, 'int16', 1));
  hdr.bitpix = double(field(72, 'int16', 1));
  hdr.pixdim = double(field(76, 'single', 8));
  hdr.vox_offset = double(field(108, 'single', 1));
  hdr.scl_slope = double(field(112, 'single', 1));
  hdr.scl_inter = double(field(116, 'single', 1));
  hdr.xyzt_units = double(bytes(124));
  descrip = char(bytes(149:228));
  hdr.descrip = deblank(descrip(1:find([descrip char(0)] == char(0), 1) - 1));
  hdr.qform_code = double(field(252, 'int16', 1));
  hdr.sform_code = double(field(254, 'int16', 1));
  quatern = double(field(256, 'single', 6));
  names = {'quatern_b', 'quatern_c', 'quatern_d', 'qoffset_x', 'qoffset_y', 'qoffset_z'};
  for i = 1:6
    hdr.(names{i}) = quatern(i);
  end
  hdr.srow_x = double(field(280, 'single', 4));
  hdr.srow_y = double(field(296, 'single', 4));
  hdr.srow_z = double(field(312, 'single', 4));

  n = hdr.dim(1);
  if n < 1 || n > 7 || any(hdr.dim(2:n + 1) < 1)
    error('qarn_read_nifti:header', ...
          'qarn_read_nifti: "%s" has dim %s: dim(1), the number of dimensions, must be 1 to 7 and each of the next dim(1) entries at least 1.', ...
          filename, mat2str(hdr.dim));
  end
  if ~isfinite(hdr.vox_offset) || hdr.vox_offset < 348 || hdr.vox_offset ~= round(hdr.vox_offset)
    error('qarn_read_nifti:header', ...
          'qarn_read_nifti: "%s" has vox_offset %g: the voxels of a .nii file start at a whole byte offset of at least 348.', ...
          filename, hdr.vox_offset);
  end
end

function value = header_field(bytes, offset, type, n, swap)
  width = numel(typecast(zeros(1, 1, type), 'uint8'));
  value = typecast(bytes(offset + 1:offset + n * width), type);
  if swap
    value = swapbytes(value);
  end
end

function [precision, bytes_per_voxel] = voxel_type(datatype, filename)
  % NIfTI-1 datatype codes of real voxels: fread's precision and the bytes
  % of one voxel.
  types = {2, 'uint8=>uint8', 1; 4, 'int16=>int16', 2; 8, 'int32=>int32', 4;
           16, 'float32=>single', 4; 64, 'float64=>double', 8; 256, 'int8=>int8', 1;
           512, 'uint16=>uint16', 2; 768, 'uint32=>uint32', 4; 1024, 'int64=>int64', 8;
           1280, 'uint64=>uint64', 8};
  row = find([types{:, 1}] == datatype, 1);
  if isempty(row)
    refused = {1, '1-bit'; 32, 'complex64'; 128, 'RGB24'; 1536, 'float128'; 1792, 'complex128';
               2048, 'complex256'; 2304, 'RGBA32'};
    known = find([refused{:, 1}] == datatype, 1);
    if isempty(known)
      what = 'an unknown type';
    else
      what = ['type ' refused{known, 2}];
    end
    error('qarn_read_nifti:datatype', ...
          'qarn_read_nifti: "%s" holds voxels of %s (datatype %d); this reader reads real integer and float voxels only.', ...
          filename, what, datatype);
  end
  precision = types{row, 2};
  bytes_per_voxel = types{row, 3};
end

function V = scale(V, slope, inter, filename)
  if slope == 0 || ~isfinite(slope) || (slope == 1 && inter == 0)
    return;
  end
  if ~isfinite(inter)
    error('qarn_read_nifti:scaling', ...
          'qarn_read_nifti: "%s" has scl_slope %g but scl_inter %g; read the stored values with qarn_read_nifti(FILE, ''raw'').', ...
          filename, slope, inter);
  end
  if isfloat(V)
    V = V * cast(slope, class(V)) + cast(inter, class(V));
    return;
  end
  hint = 'read the stored values with qarn_read_nifti(FILE, ''raw'') and scale them as you need';
  if any(strcmp(class(V), {'int64', 'uint64'}))
    error('qarn_read_nifti:scaling', ...
          'qarn_read_nifti: "%s" has 64-bit integer voxels with scl_slope %g and scl_inter %g, which double arithmetic would not scale exactly; %s.', ...
          filename, slope, inter, hint);
  end
  % One slice at a time in double, so that a large volume needs no double
  % copy: the first pass checks every value, the second fills the result.
  low = Inf;
  high = -Inf;
  for k = 1:size(V, 3)
    Y = double(V(:, :, k)) * slope + inter;
    fraction = find(Y ~= round(Y), 1);
    if ~isempty(fraction)
      error('qarn_read_nifti:scaling', ...
            'qarn_read_nifti: "%s" has scl_slope %g and scl_inter %g, which make values that are not whole numbers (%.17g); the viewers take integers: %s.', ...
            filename, slope, inter, Y(fraction), hint);
    end
    low = min(low, min(Y(:)));
    high = max(high, max(Y(:)));
  end
  for result = {class(V), 'int16', 'int32'}
    if low >= double(intmin(result{1})) && high <= double(intmax(result{1}))
      break;
    end
  end
  if low < double(intmin(result{1})) || high > double(intmax(result{1}))
    error('qarn_read_nifti:scaling', ...
          'qarn_read_nifti: "%s" has scl_slope %g and scl_inter %g, which make values from %.17g to %.17g, beyond int32; %s.', ...
          filename, slope, inter, low, high, hint);
  end
  scaled = zeros(size(V), result{1});
  for k = 1:size(V, 3)
    scaled(:, :, k) = double(V(:, :, k)) * slope + inter;
  end
  V = scaled;
end

function s = voxel_size(hdr)
  s = abs(hdr.pixdim(2:4));
  % xyzt_units, bits 0-2: 1 metre, 2 mm, 3 micron.
  switch bitand(hdr.xyzt_units, 7)
    case 1
      s = s * 1000;
    case 3
      s = s / 1000;
  end
  s(hdr.dim(1) + 1:end) = 1;
  s(s == 0 | ~isfinite(s)) = 1;
end

%!error id=qarn_read_nifti:fileName qarn_read_nifti(3)
%!error id=qarn_read_nifti:notFound qarn_read_nifti(tempname())
%!error id=qarn_read_nifti:headerPair qarn_read_nifti('scan.hdr')

%!test
%! % A big-endian int16 volume of 3x2x2 voxels, scaled by 2 and shifted by -1,
%! % with the header written field by field.
%! file = [tempname() '.nii'];
%! fid = fopen(file, 'w', 'ieee-be');
%! fwrite(fid, zeros(1, 352), 'uint8');
%! fseek(fid, 0, 'bof');   fwrite(fid, 348, 'int32');
%! fseek(fid, 40, 'bof');  fwrite(fid, [3 3 2 2 1 1 1 1], 'int16');
%! fseek(fid, 70, 'bof');  fwrite(fid, [4 16], 'int16');
%! fseek(fid, 76, 'bof');  fwrite(fid, [1 0.5 0.75 2 0 0 0 0 352 2 -1], 'float32');
%! fseek(fid, 123, 'bof'); fwrite(fid, 2, 'uint8');
%! fseek(fid, 344, 'bof'); fwrite(fid, [double('n+1') 0], 'uint8');
%! fseek(fid, 352, 'bof'); fwrite(fid, [-3 -2 -1 1 2 3 10 20 30 40 50 32767], 'int16');
%! fclose(fid);
%! unwind_protect
%!   [V, s] = qarn_read_nifti(file);
%!   assert(class(V), 'int32');
%!   assert(V, int32(reshape([-7 -5 -3 1 3 5 19 39 59 79 99 65533], 3, 2, 2)));
%!   assert(s, [0.5 0.75 2]);
%!   assert(qarn_read_nifti(file, 'raw'), int16(reshape([-3 -2 -1 1 2 3 10 20 30 40 50 32767], 3, 2, 2)));
%! unwind_protect_cleanup
%!   delete(file);
%! end_unwind_protect
