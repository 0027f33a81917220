function test_string_options()
  % TEST_STRING_OPTIONS  MATLAB passes option names and values given as
  %   strings ("DisplayRange", "auto", and the name of the Name=Value syntax,
  %   DisplayRange="auto") as string scalars; the viewers read them through
  %   the host's own char. Octave has no string class: a stand-in class named
  %   string (string_stand_in/string.m), whose char gives its text, makes
  %   such arrays here, and the mex interface sees its class as MATLAB's
  %   string would be seen (mxIsClass(value, "string")). Octave's classdef
  %   makes no arrays of such objects, so a string array (refused by class,
  %   as any other non-text name) is not tried here.
  stand_in = fullfile(fileparts(mfilename('fullpath')), 'string_stand_in');
  addpath(stand_in);
  unwind_protect
    V = uint16(reshape(0:63, 4, 4, 4));
    for viewer = {'qarn_mip', 'qarn_surface', 'qarn_mpr', 'qarn_slice'}
      name = viewer{1};
      if exist(name, 'file') ~= 3
        printf('skipped %s: %s.mex is not built\n', name, name);
        continue;
      end
      inputs = [{V, 1}, repmat({20}, 1, strcmp(name, 'qarn_surface'))];
      % Accepted: the window opens and is closed.
      for options = {{string('DisplayRange'), string('auto')}, {string('displayrange'), [0 10]}, ...
                     {'DisplayRange', string('AUTO')}}
        printf('%s with string options\n', name);
        qarn_no_window();
        log = qarn_drive('close');
        feval(name, inputs{:}, options{1}{:});
        qarn_drive_result(log);
      end
      % Refused as their char would be, the text read whole.
      refused = {
        {string('DisplayRange'), string('aut')}, 'displayRangeValue', 'got ''aut''\.'
        {string('Range'), [0 1]},                'unknownOption',     'unknown option ''Range'''
        {string('DisplayRange')},                'optionWithoutValue', '''DisplayRange'' has no value'
      };
      for r = 1:size(refused, 1)
        [options, reason, given] = refused{r, :};
        try
          feval(name, inputs{:}, options{:});
          error('test:accepted', '%s: %s was accepted', name, reason);
        catch err
          assert(strcmp(err.identifier, [name ':' reason]), '%s: "%s" (%s), not %s', ...
                 name, err.identifier, err.message, reason);
          assert(~isempty(regexp(err.message, given, 'once')), '%s: "%s" does not say %s', ...
                 name, err.message, given);
        end
      end
    end
  unwind_protect_cleanup
    rmpath(stand_in);
  end_unwind_protect
end
