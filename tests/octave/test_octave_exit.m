function test_octave_exit()
  % TEST_OCTAVE_EXIT  A child Octave that opened and closed each built viewer,
  %   and had one of its calls refused, exits with status 0 and says nothing
  %   of errors or crashes on the way out.
  code = 'V = zeros(16, 16, 16, ''uint16''); V(5:12, 5:12, 5:12) = 1000;';
  used = {qarn_viewers().name};
  for c = 1:numel(used)
    code = [code, sprintf(' log = qarn_drive(''close''); qarn_viewers(''%s'').call(V, 1); qarn_drive_result(log);', used{c})];
    code = [code, sprintf(' try, %s(V); catch, end;', used{c})];
  end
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
