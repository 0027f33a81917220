function endurance_display(sessions, calls)
  % ENDURANCE_DISPLAY(SESSIONS, CALLS)  Opening the display never fails
  %   spuriously on a busy live X server: SESSIONS child Octaves at once
  %   (default 8) each make CALLS calls (default 250) that go through the whole
  %   display check (connection, GLX, the OpenGL driver's texture limit) and
  %   stop there, refused with planeTooLarge. Any other error fails the test.
  if nargin < 1, sessions = 8; end
  if nargin < 2, calls = 250; end
  code = sprintf(['addpath(''%s''); V = zeros(2^17, 2, ''uint8''); bad = 0; ' ...
                  'for i = 1:%d, try, qarn_mpr(V, 1); bad = bad + 1; disp(''accepted''); ' ...
                  'catch err, if ~strcmp(err.identifier, ''qarn_mpr:planeTooLarge''), ' ...
                  'bad = bad + 1; printf(''%%s\\n'', err.message); end, end, end; ' ...
                  'printf(''bad calls: %%d\\n'', bad);'], fileparts(which('qarn_mpr')), calls);
  octave = fullfile(OCTAVE_HOME(), 'bin', 'octave-cli');
  logs = arrayfun(@(k) sprintf('session%d.log', k), 1:sessions, 'UniformOutput', false);
  for k = 1:sessions
    system(sprintf('''%s'' --quiet --no-history --no-init-file --eval "%s" > %s 2>&1 &', ...
                   octave, code, logs{k}));
  end
  failures = {};
  for k = 1:sessions
    text = '';
    for i = 1:6000
      text = fileread(logs{k});
      if ~isempty(strfind(text, 'bad calls:'))
        break;
      end
      pause(0.1);
    end
    if isempty(strfind(text, 'bad calls: 0'))
      failures{end + 1} = sprintf('session %d: %s', k, text);
    end
  end
  assert(isempty(failures), 'spurious failures:\n%s', strjoin(failures, '\n'));
  printf('%d calls in %d parallel sessions, none refused but for the plane size\n', ...
         sessions * calls, sessions);
end
