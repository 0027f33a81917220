function module_snapshot_failure(name)
  % MODULE_SNAPSHOT_FAILURE(NAME)  A snapshot that cannot be written, in the
  %   viewer NAME: a folder named qarn.tif stands in the file's place
  %   (permissions would not stop root). 'd' must warn with the file's name,
  %   the folder and the reason, and the window must go on working: once the
  %   way is clear, a later 'd' in the same window writes the file, and the
  %   next call is a normal one.
  call = qarn_viewers(name).call;
  V = zeros(32, 32, 32, 'uint16');
  V(10:20, 10:20, 10:20) = 3000;
  [~] = unlink('cleared');
  [~] = unlink('qarn.tif');
  mkdir('qarn.tif');
  lastwarn('');

  log_file = qarn_drive('key', 'd', 'wait-file', 'cleared', 'key', 'd', ...
                        'wait-file', 'qarn.tif', 'close');
  % Clears the way once the first 'd' has had time to fail.
  system(sprintf(['(while ! grep -q "^key d" ''%s'' 2>/dev/null; do sleep 0.1; done; ' ...
                  'sleep 2; rmdir qarn.tif && echo cleared > cleared) &'], log_file));
  call(V, 1);
  qarn_drive_result(log_file);

  [msg, id] = lastwarn();
  assert(strcmp(id, 'qarn:snapshotFailed'), 'warning id: "%s" (message "%s")', id, msg);
  expected = sprintf('%s: could not write the snapshot "qarn.tif" in the folder "%s": Is a directory.', ...
                     name, pwd());
  assert(strcmp(msg, expected), 'warning text: "%s"', msg);
  assert_tiff_of_window('qarn.tif');

  lastwarn('');
  delete('qarn.tif');
  log_file = qarn_drive('key', 'd', 'wait-file', 'qarn.tif', 'close');
  call(V, 1);
  qarn_drive_result(log_file);
  assert(isempty(lastwarn()), 'unexpected warning: %s', lastwarn());
  assert_tiff_of_window('qarn.tif');
end

function assert_tiff_of_window(file)
  % A little-endian TIFF of some size (the writer compresses the image). Read
  % as bytes: Octave's image functions can still take the name for the folder
  % that stood there earlier in the session.
  fid = fopen(file, 'r');
  assert(fid >= 0, 'no file %s', file);
  bytes = fread(fid, Inf, 'uint8=>uint8');
  fclose(fid);
  assert(numel(bytes) > 10000 && isequal(bytes(1:4)', uint8([73 73 42 0])), ...
         '%s is no TIFF of the window (%d bytes)', file, numel(bytes));
end
