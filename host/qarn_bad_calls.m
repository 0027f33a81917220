function rows = qarn_bad_calls(name, checked)
  % QARN_BAD_CALLS  The bad calls that every qarn viewer refuses, and their errors.
  %   ROWS = qarn_bad_calls(NAME) is the table of the bad calls of the viewer
  %   NAME that every viewer refuses, each before any window opens: V and s,
  %   too few inputs or too many outputs, what follows the inputs, and the
  %   'DisplayRange' option. One row a call:
  %     {label, inputs, outputs, reason, expected, given}
  %   [out{1:outputs}] = feval(NAME, inputs{:}) must end with the error
  %   "NAME:reason", whose message matches the regular expressions expected
  %   (what the call takes) and given (what it was given), in any case. The
  %   calls pass the viewer's own inputs as qarn_viewers(NAME) lists them.
  %
  %   ROWS = qarn_bad_calls(NAME, OPTION) is the same table of the bad values
  %   of an option that some viewers take: 'Colormap'.
  %
  %   qarn_bad_calls(NAME, ROWS) makes the calls of the rows ROWS, of the
  %   same form, and stops with an error "qarn_bad_calls:notRefused" at the
  %   first that is not refused so. A viewer's help file checks its own bad
  %   calls this way; the tests of this file check the rows above for every
  %   viewer.
  %
  %   Example:
  %     rows = qarn_bad_calls('qarn_mip');
  %     rows(1:3, [1 4])
  %     qarn_bad_calls('qarn_mip', rows)
  %
  %   See also qarn_viewers, qarn_mpr, qarn_slice, qarn_surface, qarn_mip.
  if nargin > 1 && ischar(checked)
    rows = option_rows(name, checked);
    return;
  elseif nargin > 1
    check(name, checked);
    return;
  end
  viewer = qarn_viewers(name);
  V = uint8(ones(4, 4, 4));
  own = viewer.inputs;
  inputs = [{V, 1}, own];
  n = numel(inputs);
  with_v = @(v) [{v}, inputs(2:end)];
  with_s = @(s) [{V, s}, own];
  accepted = 'uint8, int8, uint16, int16, uint32 or int32';
  % V has 4 slices: |s| * 3 may reach 1e18.
  range = 'finite, with 1e-18 <= \|s\| <= 3.33333e\+17 for an axis of 4 voxels';

  rows = cell(0, 6);
  for k = 0:n - 1
    rows(end + 1, :) = {sprintf('%d inputs', k), inputs(1:k), 0, 'notEnoughInputs', ...
                        sprintf('expected %d inputs, as in .*%s\\(V, s', n, name), sprintf('got %d\\.', k)};
  end
  outputs = {'no output', 'at most one output'};
  k = viewer.outputs + 1;
  rows(end + 1, :) = {sprintf('%d outputs', k), inputs, k, 'tooManyOutputs', ...
                      sprintf('expected %s, as in ', outputs{k}), sprintf('asked for %d\\.', k)};

  refused = {'double', ones(4, 4, 4); 'single', single(ones(4, 4, 4)); ...
             'logical', true(4, 4, 4); 'char', 'volume'; 'int64', int64(ones(4, 4, 4)); ...
             'uint64', uint64(ones(4, 4, 4)); 'cell', {V}; 'struct', struct('V', V); ...
             'function_handle', @ones};
  % Numbers and truth values are told how to convert, the other classes not.
  convert = '\. Convert it first, for example int16\(V\), or uint8\(V\) for a mask\.$';
  for c = 1:size(refused, 1)
    given = ['class ' refused{c, 1} '\.$'];
    if any(strcmp(refused{c, 1}, {'double', 'single', 'logical'}))
      given = ['class ' refused{c, 1} convert];
    end
    rows(end + 1, :) = {['V of class ' refused{c, 1}], with_v(refused{c, 2}), 0, 'volumeClass', ...
                        accepted, given};
  end
  rows = [rows; {
    'sparse V',        with_v(sparse(eye(4))),             0, 'volumeClass',      accepted,               'sparse double\. .* int16\(full\(V\)\), or uint8\(full\(V\)\) for a mask'
    'sparse logical V', with_v(sparse(true(4))),           0, 'volumeClass',      accepted,               'sparse logical\. .* uint8\(full\(V\)\) for a mask'
    'complex V',       with_v(complex(ones(4), ones(4))),  0, 'volumeClass',      accepted,               'class double\. .* int16\(real\(V\)\), or uint8\(real\(V\)\)'
    '4-D V',           with_v(zeros(2, 2, 2, 2, 'uint8')), 0, 'volumeDimensions', '2-D or 3-D',           '4-D array of size 2x2x2x2'
    'V of size 3x0x2', with_v(zeros(3, 0, 2, 'int16')),    0, 'emptyVolume',      'at least one element', 'size 3x0x2'
    'V of size 0x0',   with_v(zeros(0, 0, 'uint8')),       0, 'emptyVolume',      'at least one element', 'size 0x0'
    's a string',      with_s('1'),                        0, 'spacingNotScalar', 'real numeric scalar',  'class char'
    's empty',         with_s([]),                         0, 'spacingNotScalar', 'real numeric scalar',  'size 0x0'
    's a matrix',      with_s([1 2; 3 4]),                 0, 'spacingNotScalar', 'real numeric scalar',  'size 2x2'
    's complex',       with_s(1 + 2i),                     0, 'spacingNotScalar', 'real numeric scalar',  'complex'
    's logical',       with_s(true),                       0, 'spacingNotScalar', 'real numeric scalar',  'class logical'
    's sparse',        with_s(sparse(1)),                  0, 'spacingNotScalar', 'real numeric scalar',  'a sparse double array of size 1x1'
    's = 0',           with_s(0),                          0, 'spacingValue',     range,                  'got 0\.'
    's = int8(0)',     with_s(int8(0)),                    0, 'spacingValue',     range,                  'got 0\.'
    's = NaN',         with_s(NaN),                        0, 'spacingValue',     range,                  'got NaN'
    's = Inf',         with_s(Inf),                        0, 'spacingValue',     range,                  'got Inf'
    's = -Inf',        with_s(-Inf),                       0, 'spacingValue',     range,                  'got -Inf'
    's below 1e-18',   with_s(-9e-19),                     0, 'spacingValue',     range,                  'got -9e-19\.'
    's denormal',      with_s(4.9e-324),                   0, 'spacingValue',     range,                  'got 4.94066e-324'
    's * 3 over 1e18', with_s(3.4e17),                     0, 'spacingValue',     range,                  'got 3.4e\+17'
    's over a 2-D V',  [{V(:, :, 1), 1.1e18}, own],        0, 'spacingValue',     'for an axis of 1 voxel ', 'got 1.1e\+18'
  }];
  % The voxel size [sx sy sz]: any other shape is refused as a scalar s is,
  % and each entry as a scalar s would be.
  shape = '1x3 vector \[sx sy sz\]';
  rows = [rows; {
    's of size 1x2',   with_s([1 2]),              0, 'spacingNotScalar', 'real numeric scalar, or the voxel size a real 1x3 vector', 'size 1x2'
    's of size 1x4',   with_s([1 2 3 4]),          0, 'spacingNotScalar', shape, 'size 1x4'
    's of size 3x3',   with_s(ones(3)),            0, 'spacingNotScalar', shape, 'size 3x3'
    's of size 1x1x3', with_s(ones(1, 1, 3)),      0, 'spacingNotScalar', shape, 'size 1x1x3'
    's complex 1x3',   with_s([1 1 1i]),           0, 'spacingNotScalar', shape, 'complex'
    's logical 1x3',   with_s(true(1, 3)),         0, 'spacingNotScalar', shape, 'class logical'
    's(1) = 0',        with_s([0 1 1]),            0, 'spacingValue', ['s\(1\), the voxel size along x, must be ' range], 'got 0\.'
    's(2) = NaN',      with_s([1; NaN; 1]),        0, 'spacingValue', ['s\(2\), the voxel size along y, must be ' range], 'got NaN'
    's(3) = -Inf',     with_s(single([1 1 -Inf])), 0, 'spacingValue', ['s\(3\), the voxel size along z, must be ' range], 'got -Inf'
    's(3) = int8(0)',  with_s(int8([1 1 0])),      0, 'spacingValue', 's\(3\)', 'got 0\.'
    's(2) * 3 over 1e18', with_s([1 3.4e17 1]),    0, 'spacingValue', ['s\(2\), the voxel size along y, must be ' range], 'got 3.4e\+17'
    's(3) over a 2-D V', [{V(:, :, 1), [1 1 1.1e18]}, own], 0, 'spacingValue', 's\(3\), .* for an axis of 1 voxel ', 'got 1.1e\+18'
  }];
  % After the inputs only name-value options, 'DisplayRange' among them in
  % every viewer.
  with_options = @(varargin) [inputs, varargin];
  names = 'takes ''DisplayRange''';
  display_range = 'must be \[lo hi\] \(finite, lo < hi\), \[\] .* or ''auto''';
  rows = [rows; {
    'a number after the inputs', with_options(5),      0, 'tooManyInputs', sprintf('expected %d inputs, as in .*, then name-value options', n), sprintf('input %d is 5, not an option name', n + 1)
    'a cell after the inputs',   with_options({}),     0, 'tooManyInputs', 'name-value options', sprintf('input %d is a value of class cell', n + 1)
    'a value after an option',   with_options('DisplayRange', [0 1], 7), 0, 'tooManyInputs', 'name-value options', sprintf('input %d is 7', n + 3)
    'a matrix of characters',    with_options(['ab'; 'cd'], 1), 0, 'tooManyInputs', 'name-value options', 'not an option name'
    'unknown option',            with_options('Range', [0 1]),   0, 'unknownOption', names, 'unknown option ''Range'''
    'a part of a name',          with_options('Display', [0 1]), 0, 'unknownOption', names, '''Display'''
    'no value',                  with_options('DisplayRange'),   0, 'optionWithoutValue', '''DisplayRange'' has no value', 'DisplayRange'
    'no value at the end',       with_options('displayrange', [0 1], 'DisplayRange'), 0, 'optionWithoutValue', 'has no value', 'DisplayRange'
    'DisplayRange lo = hi',      with_options('DisplayRange', [3 3]),        0, 'displayRangeValue', display_range, 'got \[3 3\]'
    'DisplayRange lo > hi',      with_options('DisplayRange', [5 1]),        0, 'displayRangeValue', display_range, 'got \[5 1\]'
    'DisplayRange NaN',          with_options('DisplayRange', [NaN 1]),      0, 'displayRangeValue', display_range, 'got \[NaN 1\]'
    'DisplayRange Inf',          with_options('DisplayRange', [0 Inf]),      0, 'displayRangeValue', display_range, 'got \[0 Inf\]'
    'DisplayRange one number',   with_options('DisplayRange', 100),          0, 'displayRangeValue', display_range, 'got 100\.'
    'DisplayRange three',        with_options('DisplayRange', [1 2 3]),      0, 'displayRangeValue', display_range, 'got \[1 2 3\]'
    'DisplayRange a matrix',     with_options('DisplayRange', ones(3)),      0, 'displayRangeValue', display_range, 'size 3x3'
    'DisplayRange complex',      with_options('DisplayRange', [1 2i]),       0, 'displayRangeValue', display_range, 'complex'
    'DisplayRange logical',      with_options('DisplayRange', [false true]), 0, 'displayRangeValue', display_range, 'class logical'
    'DisplayRange a word',       with_options('DisplayRange', 'aut'),        0, 'displayRangeValue', display_range, 'got ''aut'''
    'DisplayRange a cell',       with_options('DisplayRange', {0, 1}),       0, 'displayRangeValue', display_range, 'class cell'
    'bad, then a good value',    with_options('DisplayRange', [1 0], 'DisplayRange', 'auto'), 0, 'displayRangeValue', display_range, 'got \[1 0\]'
    'DisplayRange sparse',       with_options('DisplayRange', sparse([0 1])), 0, 'displayRangeValue', display_range, 'got a sparse double array of size 1x2'
    'a NUL in the value',        with_options('DisplayRange', ['auto' char(0)]), 0, 'displayRangeValue', display_range, 'got ''auto\\0'''
    'a NUL in the name',         with_options(['DisplayRange' char(0) 'x'], [0 1]), 0, 'unknownOption', names, 'unknown option ''DisplayRange\\0x'''
  }];
  % 'OrientationMarker' in every viewer.
  marker = 'the option ''OrientationMarker'' must be true, false, ''on'' or ''off''';
  rows = [rows; {
    'OrientationMarker a word',   with_options('OrientationMarker', 'maybe'),      0, 'orientationMarkerValue', marker, 'got ''maybe'''
    'OrientationMarker 2',        with_options('OrientationMarker', 2),            0, 'orientationMarkerValue', marker, 'got 2\.'
    'OrientationMarker NaN',      with_options('OrientationMarker', NaN),          0, 'orientationMarkerValue', marker, 'got NaN\.'
    'OrientationMarker two',      with_options('OrientationMarker', [true false]), 0, 'orientationMarkerValue', marker, 'class logical'
    'OrientationMarker empty',    with_options('OrientationMarker', []),           0, 'orientationMarkerValue', marker, 'size 0x0'
    'OrientationMarker a cell',   with_options('OrientationMarker', {true}),       0, 'orientationMarkerValue', marker, 'class cell'
    'OrientationMarker no value', with_options('OrientationMarker'),               0, 'optionWithoutValue', '''OrientationMarker'' has no value', '''OrientationMarker'''
  }];
  % MATLAB has complex integer arrays, which the viewers refuse as complex;
  % Octave makes them complex doubles, refused by class above.
  z = complex(int16(ones(2, 2, 2)), int16(ones(2, 2, 2)));
  if isinteger(z)
    rows(end + 1, :) = {'complex int16 V', with_v(z), 0, 'complexVolume', 'must be real', 'complex int16'};
  end
end

function rows = option_rows(name, option)
  viewer = qarn_viewers(name);
  inputs = [{uint8(ones(4, 4, 4)), 1}, viewer.inputs];
  with_options = @(varargin) [inputs, varargin];
  switch option
    case 'Colormap'
      expected = 'an N-by-3 matrix \(N >= 2\) of rows \[r g b\] in 0\.\.1';
      rows = {
        'Colormap one row',   with_options('Colormap', [1 0 0]),           0, 'colormapValue', expected, 'got \[1 0 0\]\.'
        'Colormap 4 columns', with_options('Colormap', ones(4) / 2),       0, 'colormapValue', expected, 'size 4x4'
        'Colormap 3-D',       with_options('Colormap', ones(2, 3, 2) / 2), 0, 'colormapValue', expected, 'size 2x3x2'
        'Colormap above 1',   with_options('Colormap', [0 0 0; 1 1.5 1]),  0, 'colormapValue', expected, 'got 1\.5 in row 2, column 2\.'
        'Colormap below 0',   with_options('colormap', [0 -0.1 0; 1 1 1]), 0, 'colormapValue', expected, 'got -0\.1 in row 1, column 2\.'
        'Colormap NaN',       with_options('Colormap', [0 0 NaN; 1 1 1]),  0, 'colormapValue', expected, 'got NaN in row 1, column 3\.'
        'Colormap Inf',       with_options('Colormap', [0 0 0; 1 Inf 1]),  0, 'colormapValue', expected, 'got Inf in row 2, column 2\.'
        'Colormap a name',    with_options('Colormap', 'hot'),             0, 'colormapValue', expected, 'got ''hot'''
        'Colormap complex',   with_options('Colormap', [0 0 0; 1 1 1i]),   0, 'colormapValue', expected, 'complex'
        'Colormap logical',   with_options('Colormap', true(4, 3)),        0, 'colormapValue', expected, 'class logical'
        'Colormap a cell',    with_options('Colormap', {hot(4)}),          0, 'colormapValue', expected, 'class cell'
        'Colormap no value',  with_options('Colormap'),                    0, 'optionWithoutValue', '''Colormap'' has no value', '''Colormap'''
      };
    otherwise
      error('qarn_bad_calls:option', 'qarn_bad_calls: no rows for the option ''%s''', option);
  end
end

function check(name, rows)
  for r = 1:size(rows, 1)
    [label, inputs, outputs, reason, expected, given] = rows{r, :};
    try
      if outputs == 0
        feval(name, inputs{:});
      else
        out = cell(1, outputs);
        [out{:}] = feval(name, inputs{:});
      end
    catch err
      if ~strcmp(err.identifier, [name ':' reason])
        error('qarn_bad_calls:notRefused', '%s: %s gave %s ("%s"), not %s:%s', ...
              name, label, err.identifier, err.message, name, reason);
      end
      if isempty(regexpi(err.message, expected, 'once'))
        error('qarn_bad_calls:notRefused', '%s: %s: "%s" does not say what was expected (%s)', ...
              name, label, err.message, expected);
      end
      if isempty(regexpi(err.message, given, 'once'))
        error('qarn_bad_calls:notRefused', '%s: %s: "%s" does not say what was given (%s)', ...
              name, label, err.message, given);
      end
      continue;
    end
    error('qarn_bad_calls:notRefused', '%s: %s was accepted', name, label);
  end
end

%!test
%! % Every viewer refuses each of these calls as its row says.
%! for v = qarn_viewers()
%!   qarn_bad_calls(v.name, qarn_bad_calls(v.name));
%! end

%!shared name
%! name = qarn_viewers()(1).name;
%!error <gave .*:notEnoughInputs .*, not .*:volumeClass> qarn_bad_calls(name, {'no inputs', {}, 0, 'volumeClass', '', ''})
%!error <does not say what was expected \(as in nothing\)> qarn_bad_calls(name, {'no inputs', {}, 0, 'notEnoughInputs', 'as in nothing', ''})
%!error <does not say what was given \(got 5\)> qarn_bad_calls(name, {'no inputs', {}, 0, 'notEnoughInputs', 'expected', 'got 5'})
%!error id=qarn_viewers:name qarn_bad_calls('qarn_none')
