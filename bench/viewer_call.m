function viewer_call(viewer, n)
  % VIEWER_CALL  One viewer call on an n^3 uint16 phantom, in an Octave of its
  %   own started by bench/run with the frame clock preloaded. Prints
  %     result VIEWER N FIRST CALL PEAK VOLUME LOAD
  %   FIRST: seconds from the call to the first frame on the screen; CALL:
  %   seconds until the call returned (the window is closed as soon as it
  %   shows); PEAK: MiB of the process's peak resident memory above what it
  %   held before the call, the volume included; VOLUME: the volume's MiB;
  %   LOAD: seconds of the refused call before it, which loads the module and
  %   VTK's libraries (a session's first call pays it on top of FIRST).
  %   The call is the viewer's own in viewers.txt (qarn_viewers).
  call = qarn_viewers(viewer).call;
  V = qarn_phantom(n);
  loading = time();
  try
    feval(viewer);  % a refused call: loads the module and VTK, opens nothing
  catch
  end
  load_seconds = time() - loading;
  clock_file = getenv('QARN_FRAME_CLOCK');
  assert(~isempty(clock_file), 'run this from bench/run, which preloads the frame clock');
  if exist(clock_file, 'file')
    delete(clock_file);
  end
  before = status_kib('VmRSS');
  fid = fopen('/proc/self/clear_refs', 'w');  % '5' resets the peak to the current size
  assert(fid >= 0, 'cannot reset the peak resident memory');
  fprintf(fid, '5');
  fclose(fid);

  log = qarn_drive('close');
  start = time();
  call(V, 1);
  returned = time();
  qarn_drive_result(log);
  peak = status_kib('VmHWM');
  frames = load(clock_file);
  assert(~isempty(frames), 'no frame was drawn');
  printf('result %s %d %.3f %.3f %.1f %.1f %.3f\n', viewer, n, frames(1) - start, ...
         returned - start, (peak - before) / 1024, numel(V) * 2 / 2^20, load_seconds);
end

function kib = status_kib(field)
  status = fileread('/proc/self/status');
  kib = str2double(regexp(status, [field ':\s*(\d+)'], 'tokens', 'once'){1});
end
