function qarn_full_disk_snapshot(key, viewer, varargin)
  % QARN_FULL_DISK_SNAPSHOT(KEY, VIEWER, ARGS...)  Two 'd' in one window of
  %   VIEWER(ARGS...), in a folder on a file system of its own, a 2 MiB
  %   tmpfs that is filled after the first snapshot; KEY is pressed before
  %   the second, so that the window shows more then (its TIFF is larger) and
  %   could not even be written over the first. Prints whether the first
  %   snapshot is still whole after the second failed and how many other
  %   files are left. Mounting needs root: where it fails, prints
  %   "skipped: ..." instead.
  here = pwd();
  disk = fullfile(here, 'disk');
  mkdir(disk);
  [status, out] = system(sprintf('mount -t tmpfs -o size=2m tmpfs ''%s'' 2>&1', disk));
  if status ~= 0
    printf('skipped: cannot mount a file system for the full disk (%s)\n', strtrim(out));
    return;
  end
  unwind_protect
    % Filled only where it is the small file system just mounted.
    [~, type] = system(sprintf('findmnt -n -o FSTYPE --mountpoint ''%s''', disk));
    assert(strcmp(strtrim(type), 'tmpfs'), 'no tmpfs at %s', disk);
    cd(disk);
    before = fullfile(here, 'before.tif');
    full = fullfile(here, 'full');
    log = qarn_drive('key', 'd', 'wait-file', 'qarn.tif', 'wait-file', full, 'key', key, ...
                     'key', 'd', 'sleep', '1', 'close');
    system(sprintf(['(for i in $(seq 600); do grep -q "^file qarn.tif" ''%s'' 2>/dev/null && break; ' ...
                    'sleep 0.1; done; cp qarn.tif ''%s''; ' ...
                    'dd if=/dev/zero of=''%s'' bs=64k count=64 > /dev/null 2>&1; echo full > ''%s'') &'], ...
                   log, before, fullfile(disk, 'filler'), full));
    viewer(varargin{:});
    qarn_drive_result(log);
    whole = isequal(bytes_of('qarn.tif'), bytes_of(before));
    others = setdiff({dir(disk).name}, {'.', '..', 'qarn.tif', 'filler'});
    printf('earlier snapshot whole %d; other files left %d %s\n', whole, numel(others), ...
           strjoin(others, ' '));
  unwind_protect_cleanup
    cd(here);
    system(sprintf('umount ''%s''', disk));
  end_unwind_protect
end

function bytes = bytes_of(file)
  fid = fopen(file, 'r');
  assert(fid >= 0, 'no file %s', file);
  bytes = fread(fid, Inf, 'uint8=>uint8');
  fclose(fid);
end
