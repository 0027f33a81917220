function test_host_faults()
  % TEST_HOST_FAULTS  Hostile and unlucky use never crashes, hangs or kills the
  %   host. Each row runs in a child Octave on an X server of its own (Xvfb,
  %   tests/tools/with-server), which must exit with status 0, print what the
  %   row expects and no sign of a crash, and then make a valid call of the
  %   same viewer on a live display, its window closed with real X input.
  %   Rows run four at a time.
  %
  %   {label, module, server, event, code, expected (regexp)}: server and
  %   event as with-server takes them (a server without GLX, one with a
  %   single free client slot, a full one; the server killed at some moment
  %   of the window's life, or the window killed with xkill). code runs in
  %   the child with V a small volume; qarn_try_call prints "returned" or
  %   "caught <identifier>: <message>".
  rows = {
    'axis over 2^31 - 1',     'qarn_mip',     'plain', 'none', 'qarn_try_call(@qarn_mip, zeros(2^31 + 1, 1, ''uint8''), 1)', 'caught qarn_mip:volumeTooLarge'
    'plane axis over 2^31 - 1', 'qarn_mpr',   'plain', 'none', 'qarn_try_call(@qarn_mpr, zeros(1, 2^31 + 1, ''uint8''), 1)', 'caught qarn_mpr:volumeTooLarge'
    's over single precision', 'qarn_mip',    'plain', 'none', 'qarn_try_call(@qarn_mip, uint8(magic(4)), 3.5e38)', 'caught qarn_mip:spacingValue'
    's = 1e308 on a 2-D V',   'qarn_surface', 'plain', 'none', 'qarn_try_call(@qarn_surface, uint8(magic(4)), 1e308, 5)', 'caught qarn_surface:spacingValue'
    's denormal',             'qarn_mpr',     'plain', 'none', 'qarn_try_call(@qarn_mpr, V, 1e-308)', 'caught qarn_mpr:spacingValue'
    'slice over a texture',   'qarn_mpr',     'plain', 'none', 'qarn_try_call(@qarn_mpr, zeros(20000, 20000, ''uint8''), 1)', 'caught qarn_mpr:planeTooLarge'
    'slice over a texture',   'qarn_slice',   'plain', 'none', 'qarn_try_call(@qarn_slice, zeros(20000, 3, ''uint8''), 1)', 'caught qarn_slice:planeTooLarge'
  };
  modules = {qarn_viewers().name};
  % Per viewer: an X server without GLX; the server killed under an idle
  % window; the window killed with xkill, its display still there.
  for m = modules
    call = try_call(m{1}, 'V');
    rows(end + 1, :) = {'display without GLX', m{1}, 'no-glx', 'none', call, ['caught ' m{1} ':noOpenGL: .*Debian package libglx-mesa0']};
    rows(end + 1, :) = {'X server killed', m{1}, 'plain', 'kill-idle', call, ['caught ' m{1} ':displayLost: .* went away']};
    rows(end + 1, :) = {'window killed (xkill)', m{1}, 'plain', 'xkill', call, ...
                        ['caught ' m{1} ':displayLost: .*the connection to the X display ".*" was closed while the window was open']};
  end
  % The server killed while a mouse button is held in the window, still or
  % while the pointer moves (a rotate, pan or zoom drag; on a plane a cursor,
  % slice move or window/level drag), a little and a while after the press:
  % whatever VTK is doing then (rendering, the interactor style holding the
  % event focus, a timer), the call ends with displayLost.
  big = struct('qarn_mip', 'V = zeros(384, 384, 384, ''uint16''); V(100:300, 100:300, 100:300) = 3000;', ...
               'qarn_surface', 'V = zeros(384, 384, 384, ''uint16''); V(100:300, 100:300, 100:300) = 3000;', ...
               'qarn_mpr', 'V = zeros(8000, 8000, ''uint8'');', 'qarn_slice', 'V = zeros(8000, 8000, ''uint8'');');
  for m = modules
    held = ['V = zeros(64, 64, 64, ''uint16''); V(16:48, 16:48, 16:48) = 3000; ' try_call(m{1}, 'V')];
    for button = 1:3
      for moment = {'held', 'dragged'}
        for seconds = {'0.3', '0.8'}
          rows(end + 1, :) = {sprintf('X server killed, button %d %s %s s', button, moment{1}, seconds{1}), ...
                              m{1}, 'plain', sprintf('kill-%s:%d:%s', moment{1}, button, seconds{1}), held, ...
                              ['caught ' m{1} ':displayLost']};
        end
      end
    end
    % ... and while a large volume's first frame is drawn, in the start-up
    % sequence.
    for seconds = {'0.1', '0.5'}
      rows(end + 1, :) = {['X server killed in the first frame, ' seconds{1} ' s after the window showed'], ...
                          m{1}, 'plain', ['kill-shown:' seconds{1}], [big.(m{1}) ' ' try_call(m{1}, 'V')], ...
                          ['caught ' m{1} ':displayLost']};
    end
  end
  % The points a plane viewer recorded come back in the message when the
  % server goes: one pick recorded twice, then the server killed.
  rows(end + 1, :) = {'X server killed after points were recorded', 'qarn_slice', 'plain', 'kill-shown:6', ...
    ['log = qarn_drive(''key'', ''d'', ''wait-file'', ''qarn.tif'', ''click'', ''320'', ''240'', ' ...
     '''key'', ''p'', ''key'', ''p'', ''sleep'', ''30''); qarn_try_call(@qarn_slice, V, 1)'], ...
    ['caught qarn_slice:displayLost: .* went away while the window was open; the window is gone\. ' ...
     'The 2 points recorded: \[([0-9.e+-]+ [0-9.e+-]+ [0-9.e+-]+); \1\]\.\n']};
  % One X connection a call: on a server with one free client slot the
  % window opens (and is closed by a client that was there first);
  % a full server refuses the call at once and quietly, with its reason.
  for m = {'qarn_mip', 'qarn_mpr'}
    rows(end + 1, :) = {'one free client slot', m{1}, 'one-free-slot', 'none', try_call(m{1}, 'V'), 'returned'};
    rows(end + 1, :) = {'no free client slot', m{1}, 'full', 'none', ['disp(''-- call --''); ' try_call(m{1}, 'V')], ...
                        ['-- call --\ncaught ' m{1} ':noDisplay: [^\n]*the X display ":[0-9]+" refused the connection: ' ...
                         'Maximum number of clients reached\. Run Octave[^\n]*\n']};
  end
  % An allocation that fails (here under an address-space limit of the
  % child's present size and 1.5 GiB, which a column of 2^30 voxels needs
  % several times over) ends the call with outOfMemory, everything released;
  % the limit is lifted for the next call.
  limit = ['vm = sscanf(regexp(fileread(''/proc/self/status''), ''VmSize:\s*\d+'', ''match'', ''once''), ''VmSize: %d''); ' ...
           'system(sprintf(''prlimit --pid %d --as=%d:'', getpid(), vm * 1024 + 1.5 * 2^30)); '];
  rows(end + 1, :) = {'allocation failed', 'qarn_surface', 'plain', 'none', ...
    ['V = zeros(2^30, 1, ''uint8''); ' limit 'qarn_try_call(@qarn_surface, V, 1, 100); ' ...
     'system(sprintf(''prlimit --pid %d --as=unlimited:'', getpid()));'], 'caught qarn_surface:outOfMemory'};
  % A failed snapshot made an error by the user: the window goes on, and
  % the points recorded before and after it come back.
  rows(end + 1, :) = {'snapshot warning as an error', 'qarn_mpr', 'plain', 'none', ...
    ['mkdir(''qarn.tif''); warning(''error'', ''qarn:snapshotFailed''); ' ...
     'log = qarn_drive(''click'', ''320'', ''240'', ''key'', ''p'', ''key'', ''d'', ''sleep'', ''1'', ' ...
     '''key'', ''p'', ''close''); P = qarn_mpr(V, 1); qarn_drive_result(log); ' ...
     'printf(''points %d\n'', rows(P)); [~, id] = lastwarn(); printf(''last warning %s\n'', id);'], ...
    'warning: qarn_mpr: could not write the snapshot.*points 2\nlast warning qarn:snapshotFailed'};
  rows(end + 1, :) = {'snapshot warning as an error', 'qarn_mip', 'plain', 'none', ...
    ['mkdir(''qarn.tif''); warning(''error'', ''qarn:snapshotFailed''); ' ...
     'log = qarn_drive(''key'', ''d'', ''sleep'', ''1'', ''key'', ''d'', ''sleep'', ''1'', ''close''); ' ...
     'qarn_mip(V, 1); qarn_drive_result(log); disp(''returned'');'], ...
    'warning: qarn_mip: could not write the snapshot(.|\n)*warning: qarn_mip: could not write the snapshot(.|\n)*returned'};
  % A snapshot replaces a symlink named qarn.tif instead of writing through
  % it; one that fails on a full disk leaves the earlier snapshot whole and
  % no file of its own behind.
  rows(end + 1, :) = {'snapshot over a symlink', 'qarn_slice', 'plain', 'none', ...
    'qarn_symlink_snapshot(@qarn_slice, V, 1)', 'qarn.tif a link 0, a TIFF 1; notes.txt unchanged 1'};
  % The first snapshot shows no surface (iso 5000, above V), the second one
  % the cube ('6': iso 2000).
  rows(end + 1, :) = {'snapshot on a full disk', 'qarn_surface', 'plain', 'none', ...
    'qarn_full_disk_snapshot(''6'', @qarn_surface, V, 1, 5000)', ...
    ['(warning: qarn_surface: could not write the snapshot "qarn.tif" in the folder "[^"]*/disk": ' ...
     'No space left on device\.(.|\n)*earlier snapshot whole 1; other files left 0 \n|skipped: )']};

  run_rows(rows, 4);
  check_quiet_session();
  check_input_backlog();
end

function check_input_backlog()
  % A backlog of input never holds the user: each key and wheel click below
  % would draw a frame of its own (1,000 and 200 of them), the close would
  % wait for all of them. The frames put on the screen are counted with the
  % frame clock (every buffer swap): a handful, whatever the backlog; and the
  % frame the last key asked for is drawn before the 'd' that follows it.
  % In a child Octave: qarn_surface opens at iso 5000, above V (nothing
  % shows), and 350 '7' bring it to 1500, where the cube shows; qarn_mip
  % zooms 100 wheel clicks into its cube.
  printf('a backlog of input\n');
  folder = tempname();
  mkdir(folder);
  fid = fopen(fullfile(folder, 'child.m'), 'w');
  fprintf(fid, 'addpath(''%s'', ''%s'');\n', fileparts(which('qarn_mip')), fileparts(mfilename('fullpath')));
  fprintf(fid, 'V = zeros(160, 160, 160, ''uint16''); V(40:120, 40:120, 40:120) = 3000;\n');
  fprintf(fid, 'frames = @() numel(regexp(fileread(getenv(''QARN_FRAME_CLOCK'')), ''\\n''));\n');
  fprintf(fid, 'log = qarn_drive(''key'', ''d'', ''wait-file'', ''qarn.tif'', ''keys'', ''350'', ''7'', ''key'', ''d'', ''sleep'', ''2'', ''close'');\n');
  fprintf(fid, 'before = frames(); qarn_surface(V, 1, 5000); qarn_drive_result(log);\n');
  fprintf(fid, 'I = imread(''qarn.tif''); printf(''surface: %%d frames, centre %%d\\n'', frames() - before, I(240, 320, 1));\n');
  fprintf(fid, 'log = qarn_drive(''key'', ''d'', ''wait-file'', ''qarn.tif'', ''close''); qarn_mip(V, 1); qarn_drive_result(log);\n');
  fprintf(fid, '[w, h] = qarn_bright_extent(imread(''qarn.tif'')); printf(''mip at start: %%d x %%d\\n'', w, h); delete(''qarn.tif'');\n');
  fprintf(fid, 'log = qarn_drive(''wheel'', ''100'', ''key'', ''d'', ''wait-file'', ''qarn.tif'', ''close'');\n');
  fprintf(fid, 'before = frames(); qarn_mip(V, 1); qarn_drive_result(log);\n');
  fprintf(fid, '[w, h] = qarn_bright_extent(imread(''qarn.tif'')); printf(''mip: %%d frames, %%d x %%d\\n'', frames() - before, w, h);\n');
  fclose(fid);
  with_server = fullfile(fileparts(mfilename('fullpath')), '..', 'tools', 'with-server');
  octave = fullfile(OCTAVE_HOME(), 'bin', 'octave-cli');
  clock = fullfile(folder, 'frames');
  [status, out] = system(sprintf(['cd ''%s'' && touch frames && QARN_FRAME_CLOCK=''%s'' LD_PRELOAD=''%s'' ' ...
                                  '''%s'' plain none timeout -s KILL 280 ''%s'' --quiet --no-history ' ...
                                  '--no-init-file child.m 2>&1'], ...
                                 folder, clock, getenv('QARN_FRAME_CLOCK_LIB'), with_server, octave));
  confirm_recursive_rmdir(false);
  rmdir(folder, 's');
  assert(status == 0, 'the backlog child ended with %d: %s', status, out);
  surface = sscanf(regexp(out, 'surface: [^\n]*', 'match', 'once'), 'surface: %d frames, centre %d');
  start = sscanf(regexp(out, 'mip at start: [^\n]*', 'match', 'once'), 'mip at start: %d x %d');
  mip = sscanf(regexp(out, 'mip: [^\n]*', 'match', 'once'), 'mip: %d frames, %d x %d');
  assert(numel(surface) == 2 && numel(start) == 2 && numel(mip) == 3, 'the child printed: %s', out);
  % A frame per key would be 350 frames; a few are drawn while the keys come.
  assert(surface(1) < 35, '350 keys drew %d frames', surface(1));
  assert(surface(2) > 26 + 20, 'the last key''s frame was not drawn before the snapshot: %s', out);
  assert(mip(1) < 20, '100 wheel clicks drew %d frames', mip(1));
  % So far in that the cube leaves the view: anything but the view it opened with.
  assert(~isequal(mip(2:3), start), 'the zoom was not drawn: %s', out);
end

function check_quiet_session()
  % A normal session prints nothing that the user did not ask for: a child
  % Octave calls every viewer on a one-voxel V (2-D and 3-D) and on a small
  % one, with VTK's keys and the viewers' own ('p' before any click, 'f',
  % 'r', 'w', 's', stereo on and off, the styles, the planes' keys), a drag
  % and a snapshot; its standard error must stay empty.
  printf('a quiet session\n');
  folder = tempname();
  mkdir(folder);
  fid = fopen(fullfile(folder, 'child.m'), 'w');
  fprintf(fid, 'addpath(''%s'', ''%s'');\n', fileparts(which('qarn_mip')), fileparts(mfilename('fullpath')));
  fprintf(fid, 'W = zeros(32, 32, 32, ''uint16''); W(8:24, 8:24, 8:24) = 3000;\n');
  fprintf(fid, 'keys = strsplit(''p f r w s 3 3 j a c t l 4 8 0 5'');\n');
  fprintf(fid, 'actions = [reshape([repmat({''key''}, 1, numel(keys)); keys], 1, []), ');
  fprintf(fid, '{''drag'', ''300'', ''200'', ''40'', ''30'', ''key'', ''p'', ''key'', ''d'', ''wait-file'', ''qarn.tif'', ''close''}];\n');
  fprintf(fid, 'for viewer = {@qarn_mip, @qarn_surface, @qarn_mpr, @qarn_slice}\n');
  fprintf(fid, '  for V = {uint8(7), uint8(ones(1, 1, 1) * 7), W}\n');
  fprintf(fid, '    args = [V, {1}, repmat({3}, 1, isequal(viewer{1}, @qarn_surface))];\n');
  fprintf(fid, '    [~] = unlink(''qarn.tif''); log = qarn_drive(actions{:}); viewer{1}(args{:}); qarn_drive_result(log);\n');
  fprintf(fid, '  end\nend\ndisp(''session done'');\n');
  fclose(fid);
  with_server = fullfile(fileparts(mfilename('fullpath')), '..', 'tools', 'with-server');
  octave = fullfile(OCTAVE_HOME(), 'bin', 'octave-cli');
  status = system(sprintf(['cd ''%s'' && ''%s'' plain none timeout -s KILL 280 ''%s'' --quiet ' ...
                           '--no-history --no-init-file child.m > out 2> err'], folder, with_server, octave));
  out = fileread(fullfile(folder, 'out'));
  err = fileread(fullfile(folder, 'err'));
  confirm_recursive_rmdir(false);
  rmdir(folder, 's');
  assert(status == 0 && ~isempty(strfind(out, 'session done')), ...
         'the quiet session ended with %d: %s%s', status, out, err);
  assert(isempty(err), 'the session printed on the standard error: %s', err);
  assert(strcmp(out, sprintf('session done\n')), 'the session printed: %s', out);
end

function call = try_call(module, V)
  call = sprintf('qarn_try_call(qarn_viewers(''%s'').call, %s, 1)', module, V);
end

function run_rows(rows, at_once)
  % Starts the rows' children, at_once at a time, and checks each as it ends.
  started = {};
  for r = 1:size(rows, 1)
    while numel(started) >= at_once
      started = check_ended(started);
    end
    started{end + 1} = start_row(rows(r, :));
  end
  while ~isempty(started)
    started = check_ended(started);
  end
end

function job = start_row(row)
  [label, module, server, event, code, expected] = row{:};
  job = struct('row', {row}, 'folder', tempname());
  mkdir(job.folder);
  % The child's script, in a folder of its own, for the snapshot.
  script = fullfile(job.folder, 'child.m');
  fid = fopen(script, 'w');
  fprintf(fid, 'addpath(''%s'', ''%s'');\n', fileparts(which(module)), fileparts(mfilename('fullpath')));
  fprintf(fid, 'V = zeros(24, 24, 24, ''uint16''); V(6:18, 6:18, 6:18) = 3000; W = V;\n');
  fprintf(fid, '%s\n', code);
  fprintf(fid, ['setenv(''DISPLAY'', getenv(''QARN_LIVE_DISPLAY'')); log = qarn_drive(''close''); %s; ' ...
                'qarn_drive_result(log); disp(''next call works'');\n'], next_call(module));
  fclose(fid);
  with_server = fullfile(fileparts(mfilename('fullpath')), '..', 'tools', 'with-server');
  octave = fullfile(OCTAVE_HOME(), 'bin', 'octave-cli');
  status = system(sprintf(['(cd ''%s'' && ''%s'' %s %s timeout -s KILL 150 ''%s'' --quiet --no-history ' ...
                           '--no-init-file child.m > out 2>&1; echo $? > status) &'], ...
                          job.folder, with_server, server, event, octave));
  assert(status == 0, 'could not start the row %s: %s', module, label);
end

function started = check_ended(started)
  pause(0.2);
  for j = numel(started):-1:1
    job = started{j};
    status_file = fullfile(job.folder, 'status');
    if ~exist(status_file, 'file') || isempty(strtrim(fileread(status_file)))
      continue;
    end
    started(j) = [];
    check_row(job.row, str2double(fileread(status_file)), fileread(fullfile(job.folder, 'out')));
    confirm_recursive_rmdir(false);
    rmdir(job.folder, 's');
  end
end

function check_row(row, status, out)
  [label, module, server, event, code, expected] = row{:};
  printf('%s: %s (%s, %s)\n', module, label, server, event);
  assert(status == 0, '%s: %s: the child Octave exited with %d: %s', module, label, status, out);
  assert(~isempty(regexp(out, expected, 'once')), '%s: %s: expected "%s" in: %s', ...
         module, label, expected, out);
  if ~isempty(regexp(out, '(^|\n)skipped: ', 'once'))
    printf('  %s\n', strtrim(regexp(out, 'skipped: [^\n]*', 'match', 'once')));
  end
  assert(~isempty(strfind(out, 'next call works')), '%s: %s: the next call failed: %s', ...
         module, label, out);
  assert(isempty(regexpi(out, 'segmentation|panic|abort|XIO|X Error|stack smashing', 'once')), ...
         '%s: %s: the child reported trouble: %s', module, label, out);
end

function call = next_call(module)
  % On the small volume W, whatever V the row made.
  if strcmp(module, 'qarn_surface')
    call = 'qarn_surface(W, 1, 1500)';
  else
    call = [module '(W, 1)'];
  end
end
