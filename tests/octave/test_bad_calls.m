function test_bad_calls()
  % TEST_BAD_CALLS  Every bad call of a viewer ends with the error
  %   "<module>:<reason>", whose message names what was expected and what was
  %   given, before any window opens; Octave stays usable and a valid call
  %   works afterwards. One table row per bad call, and a list of good calls
  %   (the options in any case, every form of s) that open their window. A
  %   module that is not built yet is skipped.
  %
  %   Each viewer has a function below that describes its calling form and
  %   adds its own rows to those that every viewer shares (rows_for_all).
  modules = {mip(), mpr(), slice(), surface()};
  for m = modules
    module = m{1};
    if exist(module.name, 'file') ~= 3
      printf('skipped %s: %s.mex is not built\n', module.name, module.name);
      continue;
    end
    rows = [rows_for_all(module); module.rows];
    for r = 1:size(rows, 1)
      check_refused(module.name, rows(r, :));
    end
    check_too_many_outputs(module);
    % A spacing that VTK renders sensibly is kept: negative s mirrors the view,
    % and the bounds of the accepted range are in it.
    for s = {-1, -1e-18, 1e18 / 3}
      valid_call(module, module.args(1), s, module.args(3:end));
    end
    % Values that are no error: the options and s of every viewer, and the
    % viewer's own arguments.
    for v = [valid_for_all(module), module.valid]
      valid_call(module, v{1});
    end
    % After all the errors, a plain valid call in the same process works.
    valid_call(module, module.args);
    check_no_display(module);
  end
end

function module = mip()
  module = viewer('qarn_mip', {}, cell(0, 5));
  module.usage = 'qarn_mip(V, s)';
end

function module = mpr()
  module = viewer('qarn_mpr', {}, plane_rows());
  module.outputs = 1;
  module.usage = 'P = qarn_mpr(V, s)';
end

function module = slice()
  module = viewer('qarn_slice', {}, plane_rows());
  module.outputs = 1;
  module.usage = 'P = qarn_slice(V, s)';
end

function rows = plane_rows()
  % An axis longer than any OpenGL driver's largest texture (16384 here).
  rows = {'V longer than a texture', {zeros(2^17, 2, 'uint8'), 1}, 'planeTooLarge', ...
          'at most [0-9]+, the largest texture', 'size 131072x2'};
end

function module = surface()
  % Own rows: {label, args, reason, expected, given}; see rows_for_all.
  V = uint8(ones(4, 4, 4));
  module = viewer('qarn_surface', {'1'}, {
    'iso a string',   {V, 1, 'a'},      'isoNotScalar', 'real numeric scalar', 'class char'
    'iso empty',      {V, 1, []},       'isoNotScalar', 'real numeric scalar', 'size 0x0'
    'iso a matrix',   {V, 1, [1 2]},    'isoNotScalar', 'real numeric scalar', 'size 1x2'
    'iso complex',    {V, 1, 1 + 2i},   'isoNotScalar', 'real numeric scalar', 'complex'
    'iso NaN',        {V, 1, NaN},      'isoValue',     'must be finite',      'got NaN'
    'iso -Inf',       {V, 1, -Inf},     'isoValue',     'must be finite',      'got -Inf'
    'iso Inf',        {V, 1, Inf},      'isoValue',     'must be finite',      'got Inf\.'
    'iso logical',    {V, 1, true},     'isoNotScalar', 'real numeric scalar', 'class logical'
    'Color [r g]',    {V, 1, 1, 'Color', [1 0]},      'colorValue', '\[r g b\] with each entry in 0\.\.1', 'got \[1 0\]'
    'Color above 1',  {V, 1, 1, 'Color', [1.5 0 0]},  'colorValue', 'each entry in 0\.\.1', 'got \[1\.5 0 0\]'
    'Color below 0',  {V, 1, 1, 'color', [0 -0.1 0]}, 'colorValue', 'each entry in 0\.\.1', 'got \[0 -0\.1 0\]'
    'Color NaN',      {V, 1, 1, 'Color', [NaN 0 0]},  'colorValue', 'each entry in 0\.\.1', 'got \[NaN 0 0\]'
    'Color a name',   {V, 1, 1, 'Color', 'red'},      'colorValue', 'each entry in 0\.\.1', 'got ''red'''
    'Color a cell',   {V, 1, 1, 'Color', {1, 0, 0}},  'colorValue', 'each entry in 0\.\.1', 'class cell'
    'Color no value', {V, 1, 1, 'Color'},             'optionWithoutValue', '''Color'' has no value', '''Color'''
    'Colour',         {V, 1, 1, 'Colour', [1 0 0]},   'unknownOption', 'takes ''DisplayRange'' and ''Color''', '''Colour'''
  });
  module.usage = 'qarn_surface(V, s, iso)';
  % A zero or negative iso-value is a value like any other (a signed volume
  % has surfaces there); below the volume's values the window shows nothing.
  module.valid = {{V, 1, 0}, {V, 1, -5}, {int16(-ones(4, 4, 4)), 1, -0.5}, ...
                  {V, 1, 1, 'color', [1 0 0]}, {V, 1, 1, 'COLOR', uint8([0 1 1])}, ...
                  {V, 1, 1, 'Color', single([1 1 1]), 'DisplayRange', 'auto'}};
end

function module = viewer(name, extra_args, own_rows)
  % A viewer called as name(V, s, extra_args{:}); extra_args in source form,
  % so that a child Octave can make the same call.
  module.name = name;
  module.call = sprintf('%s(uint8(ones(4, 4, 4)), 1%s)', name, ...
                        strjoin(strcat({', '}, extra_args), ''));
  module.args = [{uint8(ones(4, 4, 4)), 1}, cellfun(@eval, extra_args, 'UniformOutput', false)];
  module.rows = own_rows;
  module.valid = {};
  module.outputs = 0;  % the most it gives
  module.usage = '';
end

function rows = rows_for_all(module)
  % {label, args, reason, expected (regexp), given (regexp)}: what every
  % viewer refuses in V and s, and too few inputs.
  n = numel(module.args);
  V = module.args{1};
  rest = module.args(3:end);
  with_v = @(v) [{v}, module.args(2:end)];
  with_s = @(s) [{V, s}, rest];
  accepted = 'uint8, int8, uint16, int16, uint32 or int32';
  % V has 4 slices: |s| * 3 may reach 1e18.
  range = 'finite, with 1e-18 <= \|s\| <= 3.33333e\+17 for an axis of 4 voxels';
  rows = cell(0, 5);
  for k = 0:n - 1
    rows(end + 1, :) = {sprintf('%d inputs', k), module.args(1:k), 'notEnoughInputs', ...
                        sprintf('expected %d inputs', n), sprintf('got %d', k)};
  end
  refused = {'double', ones(4, 4, 4); 'single', single(ones(4, 4, 4)); ...
             'logical', true(4, 4, 4); 'char', 'volume'; 'int64', int64(ones(4, 4, 4)); ...
             'uint64', uint64(ones(4, 4, 4)); 'cell', {V}; 'struct', struct('V', V); ...
             'function_handle', @ones};
  for c = 1:size(refused, 1)
    rows(end + 1, :) = {['V of class ' refused{c, 1}], with_v(refused{c, 2}), 'volumeClass', ...
                        accepted, ['class ' refused{c, 1}]};
  end
  rows = [rows; {
    'sparse V',        with_v(sparse(eye(4))),           'volumeClass',      accepted,                'sparse double'
    'complex V',       with_v(complex(ones(4), ones(4))), 'volumeClass',      accepted,                'class double'
    '4-D V',           with_v(zeros(2, 2, 2, 2, 'uint8')), 'volumeDimensions', '2-D or 3-D',            '4-D array of size 2x2x2x2'
    'V of size 3x0x2', with_v(zeros(3, 0, 2, 'int16')),  'emptyVolume',      'at least one element',  'size 3x0x2'
    'V of size 0x0',   with_v(zeros(0, 0, 'uint8')),     'emptyVolume',      'at least one element',  'size 0x0'
    's a string',      with_s('1'),                      'spacingNotScalar', 'real numeric scalar',   'class char'
    's empty',         with_s([]),                       'spacingNotScalar', 'real numeric scalar',   'size 0x0'
    's a matrix',      with_s([1 2; 3 4]),               'spacingNotScalar', 'real numeric scalar',   'size 2x2'
    's complex',       with_s(1 + 2i),                   'spacingNotScalar', 'real numeric scalar',   'complex'
    's logical',       with_s(true),                     'spacingNotScalar', 'real numeric scalar',   'class logical'
    's sparse',        with_s(sparse(1)),                'spacingNotScalar', 'real numeric scalar',   'a sparse double array of size 1x1'
    's = 0',           with_s(0),                        'spacingValue',     range,                   'got 0\.'
    's = int8(0)',     with_s(int8(0)),                  'spacingValue',     range,                   'got 0\.'
    's = NaN',         with_s(NaN),                      'spacingValue',     range,                   'got NaN'
    's = Inf',         with_s(Inf),                      'spacingValue',     range,                   'got Inf'
    's = -Inf',        with_s(-Inf),                     'spacingValue',     range,                   'got -Inf'
    's below 1e-18',   with_s(-9e-19),                   'spacingValue',     range,                   'got -9e-19\.'
    's denormal',      with_s(4.9e-324),                 'spacingValue',     range,                   'got 4.94066e-324'
    's * 3 over 1e18', with_s(3.4e17),                   'spacingValue',     range,                   'got 3.4e\+17'
    's over a 2-D V',  {V(:, :, 1), 1.1e18, rest{:}},    'spacingValue',     'for an axis of 1 voxel ', 'got 1.1e\+18'
  }];
  % The voxel size [sx sy sz]: any other shape is refused as before, and
  % each entry as a scalar s would be.
  shape = '1x3 vector \[sx sy sz\]';
  rows = [rows; {
    's of size 1x2',   with_s([1 2]),              'spacingNotScalar', 'real numeric scalar, or the voxel size a real 1x3 vector', 'size 1x2'
    's of size 1x4',   with_s([1 2 3 4]),          'spacingNotScalar', shape, 'size 1x4'
    's of size 3x3',   with_s(ones(3)),            'spacingNotScalar', shape, 'size 3x3'
    's of size 1x1x3', with_s(ones(1, 1, 3)),      'spacingNotScalar', shape, 'size 1x1x3'
    's complex 1x3',   with_s([1 1 1i]),           'spacingNotScalar', shape, 'complex'
    's logical 1x3',   with_s(true(1, 3)),         'spacingNotScalar', shape, 'class logical'
    's(1) = 0',        with_s([0 1 1]),            'spacingValue', ['s\(1\), the voxel size along x, must be ' range], 'got 0\.'
    's(2) = NaN',      with_s([1; NaN; 1]),        'spacingValue', ['s\(2\), the voxel size along y, must be ' range], 'got NaN'
    's(3) = -Inf',     with_s(single([1 1 -Inf])), 'spacingValue', ['s\(3\), the voxel size along z, must be ' range], 'got -Inf'
    's(3) = int8(0)',  with_s(int8([1 1 0])),      'spacingValue', 's\(3\)', 'got 0\.'
    's(2) * 3 over 1e18', with_s([1 3.4e17 1]),    'spacingValue', ['s\(2\), the voxel size along y, must be ' range], 'got 3.4e\+17'
    's(3) over a 2-D V', {V(:, :, 1), [1 1 1.1e18], rest{:}}, 'spacingValue', 's\(3\), .* for an axis of 1 voxel ', 'got 1.1e\+18'
  }];
  % After the required inputs only name-value options: 'DisplayRange' in
  % every viewer, 'Color' in qarn_surface alone.
  with_options = @(varargin) [module.args, varargin];
  names = '''DisplayRange''';
  if ~strcmp(module.name, 'qarn_surface')
    rows(end + 1, :) = {'Color', with_options('Color', [1 0 0]), 'unknownOption', ...
                        ['takes ' names '\.'], 'unknown option ''Color'''};
  end
  display_range = 'must be \[lo hi\] \(finite, lo < hi\), \[\] .* or ''auto''';
  rows = [rows; {
    'a number after the inputs', with_options(5),      'tooManyInputs', sprintf('expected %d inputs, as in .*, then name-value options', n), sprintf('input %d is 5, not an option name', n + 1)
    'a cell after the inputs',   with_options({}),     'tooManyInputs', 'name-value options', sprintf('input %d is a value of class cell', n + 1)
    'a value after an option',   with_options('DisplayRange', [0 1], 7), 'tooManyInputs', 'name-value options', sprintf('input %d is 7', n + 3)
    'a matrix of characters',    with_options(['ab'; 'cd'], 1), 'tooManyInputs', 'name-value options', 'not an option name'
    'unknown option',            with_options('Range', [0 1]),   'unknownOption', ['takes ' names], 'unknown option ''Range'''
    'a part of a name',          with_options('Display', [0 1]), 'unknownOption', ['takes ' names], '''Display'''
    'no value',                  with_options('DisplayRange'),   'optionWithoutValue', '''DisplayRange'' has no value', 'DisplayRange'
    'no value at the end',       with_options('displayrange', [0 1], 'DisplayRange'), 'optionWithoutValue', 'has no value', 'DisplayRange'
    'DisplayRange lo = hi',      with_options('DisplayRange', [3 3]),       'displayRangeValue', display_range, 'got \[3 3\]'
    'DisplayRange lo > hi',      with_options('DisplayRange', [5 1]),       'displayRangeValue', display_range, 'got \[5 1\]'
    'DisplayRange NaN',          with_options('DisplayRange', [NaN 1]),     'displayRangeValue', display_range, 'got \[NaN 1\]'
    'DisplayRange Inf',          with_options('DisplayRange', [0 Inf]),     'displayRangeValue', display_range, 'got \[0 Inf\]'
    'DisplayRange one number',   with_options('DisplayRange', 100),         'displayRangeValue', display_range, 'got 100\.'
    'DisplayRange three',        with_options('DisplayRange', [1 2 3]),     'displayRangeValue', display_range, 'got \[1 2 3\]'
    'DisplayRange a matrix',     with_options('DisplayRange', ones(3)),     'displayRangeValue', display_range, 'size 3x3'
    'DisplayRange complex',      with_options('DisplayRange', [1 2i]),      'displayRangeValue', display_range, 'complex'
    'DisplayRange logical',      with_options('DisplayRange', [false true]), 'displayRangeValue', display_range, 'class logical'
    'DisplayRange a word',       with_options('DisplayRange', 'aut'),       'displayRangeValue', display_range, 'got ''aut'''
    'DisplayRange a cell',       with_options('DisplayRange', {0, 1}),      'displayRangeValue', display_range, 'class cell'
    'DisplayRange sparse',       with_options('DisplayRange', sparse([0 1])), 'displayRangeValue', display_range, 'got a sparse double array of size 1x2'
    'a NUL in the value',        with_options('DisplayRange', ['auto' char(0)]), 'displayRangeValue', display_range, 'got ''auto\\0'''
    'a NUL in the name',         with_options(['DisplayRange' char(0) 'x'], [0 1]), 'unknownOption', ['takes ' names], 'unknown option ''DisplayRange\\0x'''
    'bad, then a good value',    with_options('DisplayRange', [1 0], 'DisplayRange', 'auto'), 'displayRangeValue', display_range, 'got \[1 0\]'
  }];
  % MATLAB has complex integer arrays, which the viewers refuse as complex;
  % Octave turns them into complex doubles, refused by class above.
  z = complex(int16(ones(2, 2, 2)), int16(ones(2, 2, 2)));
  if isinteger(z)
    rows(end + 1, :) = {'complex int16 V', with_v(z), 'complexVolume', 'must be real', 'complex int16'};
  else
    printf('skipped %s with a complex integer V: this host has no complex integers\n', module.name);
  end
end

function calls = valid_for_all(module)
  % Good calls of every viewer: s in each form, 'DisplayRange' in each form
  % with its name in any case, and a later value replacing an earlier one.
  V = uint16(reshape(0:63, 4, 4, 4));
  rest = module.args(3:end);
  calls = {
    [{V, [1 2 3]}, rest, {'displayrange', [0 10]}]
    [{V, [0.5; 0.5; 2]}, rest, {'DISPLAYRANGE', []}]
    [{V, single([-1 1 2])}, rest, {'DisplayRange', 'AUTO'}]
    [{V, int8([2 1 1])}, rest, {'DisplayRange', int16([-5 300]), 'displayRange', 'auto'}]
  }';
end

function check_refused(name, row)
  [label, args, reason, expected, given] = row{:};
  printf('%s: %s\n', name, label);  % names the row if the call hangs in a window
  try
    feval(name, args{:});
    error('test:accepted', '%s: %s was accepted', name, label);
  catch err
    assert(strcmp(err.identifier, [name ':' reason]), '%s: %s gave "%s" (%s), not %s:%s', ...
           name, label, err.identifier, err.message, name, reason);
    assert(~isempty(regexpi(err.message, expected, 'once')), ...
           '%s: %s: "%s" does not say what was expected (%s)', name, label, err.message, expected);
    assert(~isempty(regexpi(err.message, given, 'once')), ...
           '%s: %s: "%s" does not say what was given (%s)', name, label, err.message, given);
  end
  [status, windows] = system('xdotool search --name ''^Visualization Toolkit''');
  assert(status ~= 0, '%s: %s left a window open: %s', name, label, windows);
end

function check_too_many_outputs(module)
  % One output more than the viewer gives (x = qarn_mip(V, 1), [a, b] =
  % qarn_mpr(V, 1)) is refused before any window opens: no window driver
  % runs, so a window would hold the test until its timeout.
  asked = module.outputs + 1;
  printf('%s: %d outputs\n', module.name, asked);
  outputs = cell(1, asked);
  try
    [outputs{:}] = feval(module.name, module.args{:});
    error('test:accepted', '%s with %d outputs was accepted', module.name, asked);
  catch err
    gives = {'no output', 'at most one output'}{module.outputs + 1};
    expected = sprintf('expected %s, as in %s; asked for %d.', gives, module.usage, asked);
    assert(strcmp(err.identifier, [module.name ':tooManyOutputs']), '%s: %d outputs gave "%s" (%s)', ...
           module.name, asked, err.identifier, err.message);
    % Octave puts the function's name in front.
    assert(any(strcmp(err.message, {expected, [module.name ': ' expected]})), ...
           '%s: %d outputs: "%s", not "%s"', module.name, asked, err.message, expected);
  end
  [status, windows] = system('xdotool search --name ''^Visualization Toolkit''');
  assert(status ~= 0, '%s: %d outputs left a window open: %s', module.name, asked, windows);
end

function valid_call(module, varargin)
  args = [varargin{:}];
  log = qarn_drive('close');
  feval(module.name, args{:});
  qarn_drive_result(log);
end

function check_no_display(module)
  % In a child Octave: no display set, and a display nobody serves.
  octave = fullfile(OCTAVE_HOME(), 'bin', 'octave-cli');
  code = sprintf(['addpath(''%s''); try, %s; disp(''no error''); ', ...
                  'catch err, printf(''%%s|%%s\\n'', err.identifier, err.message); end'], ...
                 fileparts(which(module.name)), module.call);
  for env = {{'env -u DISPLAY', 'DISPLAY'}, {'env DISPLAY=:987', '":987"'}}
    [prefix, named] = env{1}{:};
    [status, out] = system(sprintf('%s ''%s'' --quiet --no-history --no-init-file --eval "%s" 2>&1', ...
                                   prefix, octave, code));
    assert(status == 0, '%s under %s: Octave exited with %d: %s', module.name, prefix, status, out);
    assert(~isempty(strfind(out, [module.name ':noDisplay|'])), ...
           '%s under %s: no %s:noDisplay error: %s', module.name, prefix, module.name, out);
    assert(~isempty(strfind(out, named)), ...
           '%s under %s: the message does not name %s: %s', module.name, prefix, named, out);
  end
end
