function qarn_symlink_snapshot(viewer, varargin)
  % QARN_SYMLINK_SNAPSHOT(VIEWER, ARGS...)  'd' in the window of
  %   VIEWER(ARGS...) while "qarn.tif" is a symlink to a file of the user's,
  %   notes.txt; prints what became of both.
  notes = 'the user''s notes';
  fid = fopen('notes.txt', 'w');
  fputs(fid, notes);
  fclose(fid);
  [err, msg] = symlink('notes.txt', 'qarn.tif');
  assert(err == 0, 'could not make the symlink: %s', msg);
  log = qarn_drive('key', 'd', 'wait-file', 'replaced', 'close');
  % Tells the driver when the link is gone (for a minute at most).
  system(['(for i in $(seq 600); do [ -L qarn.tif ] || break; sleep 0.1; done; ' ...
          'echo replaced > replaced) &']);
  viewer(varargin{:});
  qarn_drive_result(log);
  [info, err] = lstat('qarn.tif');
  assert(err == 0, 'no qarn.tif after the snapshot');
  fid = fopen('qarn.tif', 'r');
  header = fread(fid, 4, 'uint8=>uint8')';
  fclose(fid);
  printf('qarn.tif a link %d, a TIFF %d; notes.txt unchanged %d\n', S_ISLNK(info.mode), ...
         isequal(header, uint8([73 73 42 0])), strcmp(fileread('notes.txt'), notes));
end
