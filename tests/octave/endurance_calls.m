function endurance_calls(module, calls)
  % ENDURANCE_CALLS  CALLS (default 50) calls of MODULE in a row in this one
  %   Octave, each window closed with real X input as the close button does.
  %   Every call must return; after the first few calls the process must not
  %   grow (resident memory, open files and X connections) and every window
  %   must be gone. Prints the resident memory after each call.
  %   Run by the CTest label endurance:  ctest --test-dir build -L endurance
  if nargin < 2
    calls = 50;
  end
  call = qarn_viewers(module).call;
  % 8 MiB of voxels: a copy kept by every call would add 8 MiB a call.
  n = 128;
  V = zeros(n, n, n, 'uint16');
  V(n/4:3*n/4, n/4:3*n/4, n/4:3*n/4) = 2000;
  V(n/2:5*n/8, n/2:5*n/8, n/2:5*n/8) = 3000;

  windows_before = top_level_windows();
  settled = 5;  % calls after which the process holds all it keeps
  rss = zeros(1, calls);
  for k = 1:calls
    log = qarn_drive('close');
    call(V, 1);
    qarn_drive_result(log);
    rss(k) = status_kib('VmRSS');
    if k == settled
      fds_settled = open_fds();
    end
    printf('%s call %d: VmRSS %.1f MiB\n', module, k, rss(k) / 1024);
  end

  % Growth from call `settled` on, beyond noise: a straight-line fit through
  % the later calls, so that one noisy sample decides nothing.
  later = settled:calls;
  slope = polyfit(later, rss(later), 1)(1);  % KiB a call
  growth = rss(end) - rss(settled);
  printf('%s: %.1f MiB after call %d, %.1f MiB after call %d, %.0f KiB a call\n', module, ...
         rss(settled) / 1024, settled, rss(end) / 1024, calls, slope);
  assert(slope < 256 && growth < 16 * 1024, ...
         '%s: memory grows by %.0f KiB a call (%.1f MiB from call %d to %d)', ...
         module, slope, growth / 1024, settled, calls);
  % An X connection or a file left open by a call is one more descriptor.
  fds = open_fds();
  assert(numel(fds) <= numel(fds_settled), '%s: %d descriptors after call %d, %d after call %d: %s', ...
         module, numel(fds_settled), settled, numel(fds), calls, ...
         strjoin(setdiff(fds, fds_settled), ', '));
  windows_after = top_level_windows();
  assert(isequal(windows_after, windows_before), '%s left X windows behind: %s', module, ...
         strjoin(setdiff(windows_after, windows_before), ', '));
end

function kib = status_kib(field)
  status = fileread('/proc/self/status');
  kib = str2double(regexp(status, [field ':\s*(\d+)'], 'tokens', 'once'){1});
end

function targets = open_fds()
  % What each open descriptor of this process refers to ("socket:[123]").
  [status, out] = system(sprintf('ls -l /proc/%d/fd | awk ''NR > 1 {print $NF}''', getpid()));
  assert(status == 0, 'cannot list the open descriptors');
  targets = strsplit(strtrim(out), "\n");
  % The listing's own pipe is new on every call.
  targets = targets(cellfun(@isempty, regexp(targets, '^pipe:')));
end

function ids = top_level_windows()
  % The root window's children on this display, by id.
  [status, out] = system('xwininfo -root -children');
  assert(status == 0, 'xwininfo failed: %s', out);
  ids = regexp(out, '(?m)^\s+(0x[0-9a-f]+)', 'tokens');
  ids = sort(cellfun(@(t) t{1}, ids, 'UniformOutput', false));
end
