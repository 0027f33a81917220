function test_host_faults()
  % TEST_HOST_FAULTS  Hostile and unlucky use never crashes, hangs or kills the
  %   host. Each row runs in a child Octave, which must exit with status 0,
  %   print what the row expects and no sign of a crash, and then make a valid
  %   call of the same viewer on a live display, its window closed with real X
  %   input. Where a row needs an X server of its own (one without GLX, one
  %   killed under the open window), the test starts it with Xvfb.
  %
  %   {label, module, server, code, expected (regexp)}; server is '' (the
  %   test's display), 'no-glx' or 'killed'. code runs in the child with V a
  %   small volume; qarn_try_call prints "returned" or "caught <identifier>".
  rows = {
    'axis over 2^31 - 1',     'qarn_mip',     '', 'qarn_try_call(@qarn_mip, zeros(2^31 + 1, 1, ''uint8''), 1)', 'caught qarn_mip:volumeTooLarge'
    'plane axis over 2^31 - 1', 'qarn_mpr',   '', 'qarn_try_call(@qarn_mpr, zeros(1, 2^31 + 1, ''uint8''), 1)', 'caught qarn_mpr:volumeTooLarge'
    's over single precision', 'qarn_mip',    '', 'qarn_try_call(@qarn_mip, uint8(magic(4)), 3.5e38)', 'caught qarn_mip:spacingValue'
    's = 1e308 on a 2-D V',   'qarn_surface', '', 'qarn_try_call(@qarn_surface, uint8(magic(4)), 1e308, 5)', 'caught qarn_surface:spacingValue'
    's denormal',             'qarn_mpr',     '', 'qarn_try_call(@qarn_mpr, V, 1e-308)', 'caught qarn_mpr:spacingValue'
    'slice over a texture',   'qarn_mpr',     '', 'qarn_try_call(@qarn_mpr, zeros(20000, 20000, ''uint8''), 1)', 'caught qarn_mpr:planeTooLarge'
    'slice over a texture',   'qarn_slice',   '', 'qarn_try_call(@qarn_slice, zeros(20000, 3, ''uint8''), 1)', 'caught qarn_slice:planeTooLarge'
  };
  % Per viewer: an X server without GLX, and one killed under the window.
  for v = qarn_viewers()
    call = sprintf('qarn_try_call(qarn_viewers(''%s'').call, V, 1)', v.name);
    rows(end + 1, :) = {'display without GLX', v.name, 'no-glx', call, ...
                        ['caught ' v.name ':noOpenGL: .*Debian package libglx-mesa0']};
    rows(end + 1, :) = {'X server killed', v.name, 'killed', call, ['caught ' v.name ':displayLost']};
  end
  % A failed snapshot made an error by the user: the window goes on, and
  % the points recorded before and after it come back.
  rows(end + 1, :) = {'snapshot warning as an error', 'qarn_mpr', '', ...
    ['mkdir(''qarn.tif''); warning(''error'', ''qarn:snapshotFailed''); ' ...
     'log = qarn_drive(''click'', ''320'', ''240'', ''key'', ''p'', ''key'', ''d'', ''sleep'', ''1'', ' ...
     '''key'', ''p'', ''close''); P = qarn_mpr(V, 1); qarn_drive_result(log); ' ...
     'printf(''points %d\n'', rows(P)); [~, id] = lastwarn(); printf(''last warning %s\n'', id);'], ...
    'warning: qarn_mpr: could not write the snapshot.*points 2\nlast warning qarn:snapshotFailed'};
  rows(end + 1, :) = {'snapshot warning as an error', 'qarn_mip', '', ...
    ['mkdir(''qarn.tif''); warning(''error'', ''qarn:snapshotFailed''); ' ...
     'log = qarn_drive(''key'', ''d'', ''sleep'', ''1'', ''key'', ''d'', ''sleep'', ''1'', ''close''); ' ...
     'qarn_mip(V, 1); qarn_drive_result(log); disp(''returned'');'], ...
    'warning: qarn_mip: could not write the snapshot(.|\n)*warning: qarn_mip: could not write the snapshot(.|\n)*returned'};

  for r = 1:size(rows, 1)
    check_row(rows(r, :));
  end
end

function check_row(row)
  [label, module, server, code, expected] = row{:};
  printf('%s: %s\n', module, label);
  live = getenv('DISPLAY');
  [display, stop] = start_server(server);
  next = sprintf(['setenv(''DISPLAY'', ''%s''); log = qarn_drive(''close''); ' ...
                  'qarn_viewers(''%s'').call(V, 1); qarn_drive_result(log); disp(''next call works'');'], ...
                 live, module);
  child = sprintf(['addpath(''%s'', ''%s''); V = zeros(24, 24, 24, ''uint16''); ' ...
                   'V(6:18, 6:18, 6:18) = 3000; setenv(''DISPLAY'', ''%s''); %s; %s'], ...
                  fileparts(which(module)), fileparts(mfilename('fullpath')), display, code, next);
  % In a folder of its own, for the snapshot.
  folder = tempname();
  mkdir(folder);
  octave = fullfile(OCTAVE_HOME(), 'bin', 'octave-cli');
  [status, out] = system(sprintf('cd ''%s'' && ''%s'' --quiet --no-history --no-init-file --eval "%s" 2>&1', ...
                                 folder, octave, strrep(child, '"', '\"')));
  stop();
  confirm_recursive_rmdir(false);
  rmdir(folder, 's');
  assert(status == 0, '%s: %s: the child Octave exited with %d: %s', module, label, status, out);
  assert(~isempty(regexp(out, expected, 'once')), '%s: %s: expected "%s" in: %s', ...
         module, label, expected, out);
  assert(~isempty(strfind(out, 'next call works')), '%s: %s: the next call failed: %s', ...
         module, label, out);
  assert(isempty(regexpi(out, 'segmentation|panic|abort|XIO', 'once')), ...
         '%s: %s: the child reported trouble: %s', module, label, out);
end

function [display, stop] = start_server(kind)
  % The test's own display, or a new Xvfb on a free display number. For
  % 'killed', a watcher kills the server with SIGKILL once a viewer window
  % has been on it for a second.
  display = getenv('DISPLAY');
  stop = @() [];
  if isempty(kind)
    return;
  end
  options = '-nolisten tcp';
  if strcmp(kind, 'no-glx')
    options = [options ' -extension GLX'];
  end
  number_file = [tempname() '.display'];
  [status, pid] = system(sprintf('Xvfb -displayfd 3 %s 3> ''%s'' > /dev/null 2>&1 & echo $!', ...
                                 options, number_file));
  assert(status == 0, 'could not start Xvfb');
  pid = strtrim(pid);
  for i = 1:100
    number = strtrim(fileread(number_file));
    if ~isempty(number)
      break;
    end
    pause(0.1);
  end
  delete(number_file);
  assert(~isempty(number), 'Xvfb gave no display number');
  display = [':' number];
  stop = @() system(sprintf('kill %s 2> /dev/null', pid));
  if strcmp(kind, 'killed')
    system(sprintf(['(for i in $(seq 600); do DISPLAY=%s xdotool search --onlyvisible --name ' ...
                    '''^qarn_'' > /dev/null 2>&1 && break; sleep 0.1; done; ' ...
                    'sleep 1; kill -9 %s) > /dev/null 2>&1 &'], display, pid));
  end
end
