function test_bad_calls()
  % TEST_BAD_CALLS  Every bad call of a viewer ends with the error
  %   "<module>:<reason>", whose message names what was expected and what was
  %   given, before any window opens; Octave stays usable and a valid call
  %   works afterwards. The bad calls are those that every viewer refuses
  %   (qarn_bad_calls, which `pkg test` makes too; each viewer's own are
  %   tested in its help file, test_builtin), each reason listed among the
  %   errors of docs/KEYS-AND-ERRORS.md. The good calls (the options in any
  %   case, every form of s, the viewer's own inputs) open their window.
  errors = fileread(fullfile(fileparts(mfilename('fullpath')), '..', '..', 'docs', 'KEYS-AND-ERRORS.md'));
  for v = qarn_viewers()
    inputs = [{uint8(ones(4, 4, 4)), 1}, v.inputs];
    rows = qarn_bad_calls(v.name);
    if ~any(strcmp(rows(:, 4), 'complexVolume'))
      printf('skipped %s with a complex integer V: this host has no complex integers\n', v.name);
    end
    for r = 1:size(rows, 1)
      [label, reason] = rows{r, [1 4]};
      printf('%s: %s\n', v.name, label);  % names the row if the call hangs in a window
      qarn_bad_calls(v.name, rows(r, :));
      [status, windows] = system('xdotool search --name ''^qarn_''');
      assert(status ~= 0, '%s: %s left a window open: %s', v.name, label, windows);
      assert(~isempty(regexp(errors, ['`(<module>|' v.name '):' reason '`'], 'once')), ...
             'docs/KEYS-AND-ERRORS.md does not list the error %s:%s', v.name, reason);
    end
    % A spacing that VTK renders sensibly is kept: negative s mirrors the view,
    % and the bounds of the accepted range are in it.
    for s = {-1, -1e-18, 1e18 / 3}
      valid_call(v.name, [inputs(1), s, v.inputs]);
    end
    % Values that are no error: the options and s of every viewer, and the
    % viewer's own inputs and options.
    for c = [valid_for_all(v), own_valid_calls(v.name)]
      valid_call(v.name, c{1});
    end
    % After all the errors, a plain valid call in the same process works.
    valid_call(v.name, inputs);
    check_no_display(v.name);
  end
end

function calls = valid_for_all(viewer)
  % Good calls of every viewer: s in each form, 'DisplayRange' in each form
  % with its name in any case, and a later value replacing an earlier one.
  V = uint16(reshape(0:63, 4, 4, 4));
  own = viewer.inputs;
  calls = {
    [{V, [1 2 3]}, own, {'displayrange', [0 10]}]
    [{V, [0.5; 0.5; 2]}, own, {'DISPLAYRANGE', []}]
    [{V, single([-1 1 2])}, own, {'DisplayRange', 'AUTO'}]
    [{V, int8([2 1 1])}, own, {'DisplayRange', int16([-5 300]), 'displayRange', 'auto'}]
    [{V, 1}, own, {'OrientationMarker', true}]
    [{V, 1}, own, {'orientationmarker', 'on', 'OrientationMarker', 'OFF'}]
    [{V, -1}, own, {'OrientationMarker', int8(1)}]
    [{V, 1}, own, {'OrientationMarker', 0}]
  }';
end

function calls = own_valid_calls(name)
  % Good calls of a viewer's own inputs and options. A zero or negative
  % iso-value is a value like any other (a signed volume has surfaces there);
  % below the volume's values the window shows nothing.
  V = uint8(ones(4, 4, 4));
  own.qarn_surface = {{V, 1, 0}, {V, 1, -5}, {int16(-ones(4, 4, 4)), 1, -0.5}, ...
                      {V, 1, 1, 'color', [1 0 0]}, {V, 1, 1, 'COLOR', uint8([0 1 1])}, ...
                      {V, 1, 1, 'Color', single([1 1 1]), 'DisplayRange', 'auto'}};
  % The ray-cast viewers' 'RayCaster', each value in any case; a V longer
  % than any OpenGL driver's largest 3-D texture is drawn by 'cpu'.
  long = zeros(2^17, 2, 'uint8');
  own.qarn_surface = [own.qarn_surface, ray_caster_calls({V, 1, 1}, {long, 1, 1})];
  own.qarn_mip = [ray_caster_calls({V, 1}, {long, 1}), colormap_calls({V, 1})];
  own.qarn_mpr = colormap_calls({V, 1});
  own.qarn_slice = colormap_calls({V, 1});
  calls = {};
  if isfield(own, name)
    calls = own.(name);
  end
end

function calls = colormap_calls(inputs)
  calls = {[inputs, {'Colormap', gray(2)}], ...
           [inputs, {'colormap', single(hot(64)), 'DisplayRange', 'auto'}], ...
           [inputs, {'COLORMAP', uint8([0 0 0; 1 1 1])}], ...
           [inputs, {'Colormap', jet(256), 'OrientationMarker', 'on'}]};
end

function calls = ray_caster_calls(inputs, long)
  calls = {[inputs, {'RayCaster', 'cpu'}], [inputs, {'raycaster', 'GPU'}], ...
           [inputs, {'RayCaster', 'Auto', 'DisplayRange', [0 1]}], ...
           [inputs, {'RayCaster', 'gpu', 'RayCaster', 'cpu'}], [long, {'RayCaster', 'cpu'}]};
end

function valid_call(name, inputs)
  log = qarn_drive('close');
  feval(name, inputs{:});
  qarn_drive_result(log);
end

function check_no_display(name)
  % In a child Octave: no display set, and a display nobody serves.
  octave = fullfile(OCTAVE_HOME(), 'bin', 'octave-cli');
  code = sprintf(['addpath(''%s''); try, qarn_viewers(''%s'').call(uint8(ones(4, 4, 4)), 1); ', ...
                  'disp(''no error''); catch err, printf(''%%s|%%s\\n'', err.identifier, err.message); end'], ...
                 fileparts(which(name)), name);
  for env = {{'env -u DISPLAY', 'DISPLAY'}, {'env DISPLAY=:987', '":987"'}}
    [prefix, named] = env{1}{:};
    [status, out] = system(sprintf('%s ''%s'' --quiet --no-history --no-init-file --eval "%s" 2>&1', ...
                                   prefix, octave, code));
    assert(status == 0, '%s under %s: Octave exited with %d: %s', name, prefix, status, out);
    assert(~isempty(strfind(out, [name ':noDisplay|'])), ...
           '%s under %s: no %s:noDisplay error: %s', name, prefix, name, out);
    assert(~isempty(strfind(out, named)), ...
           '%s under %s: the message does not name %s: %s', name, prefix, named, out);
    assert(~isempty(strfind(out, 'under xvfb-run, or log in with ssh -X')), ...
           '%s under %s: the message does not say what to do: %s', name, prefix, out);
  end
end
