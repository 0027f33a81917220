function test_octave_exit()
  % TEST_OCTAVE_EXIT  A child Octave that opened and closed each built viewer,
  %   and had one of its calls refused, exits with status 0 and says nothing
  %   of errors or crashes on the way out.
  calls = {'qarn_mip', 'qarn_mip(V, 1)'; 'qarn_mpr', 'qarn_mpr(V, 1)'; ...
           'qarn_slice', 'qarn_slice(V, 1)'; 'qarn_surface', 'qarn_surface(V, 1, 500)'};
  code = 'V = zeros(16, 16, 16, ''uint16''); V(5:12, 5:12, 5:12) = 1000;';
  used = {};
  for c = 1:size(calls, 1)
    if exist(calls{c, 1}, 'file') ~= 3
      printf('skipped %s: %s.mex is not built\n', calls{c, 1}, calls{c, 1});
      continue;
    end
    code = [code, sprintf(' log = qarn_drive(''close''); %s; qarn_drive_result(log);', calls{c, 2})];
    code = [code, sprintf(' try, %s(V); catch, end;', calls{c, 1})];
    used{end + 1} = calls{c, 1};
  end
  assert(~isempty(used), 'no viewer is built');
  code = [sprintf('addpath(''%s'', ''%s''); ', fileparts(which('qarn_mip')), ...
                  fileparts(mfilename('fullpath'))), code, ' disp(''used all'');'];
  octave = fullfile(OCTAVE_HOME(), 'bin', 'octave-cli');
  [status, out] = system(sprintf('''%s'' --quiet --no-history --no-init-file --eval "%s" 2>&1', ...
                                 octave, code));
  printf('%s', out);
  assert(status == 0, 'Octave exited with status %d after using %s', status, strjoin(used, ', '));
  assert(~isempty(strfind(out, 'used all')), 'the child did not get through its calls');
  assert(isempty(regexpi(out, 'error|panic|segmentation|abort', 'once')), ...
         'the child reported trouble: %s', out);
end
