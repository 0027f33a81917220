function log_file = qarn_drive(varargin)
  % QARN_DRIVE  Work the next viewer window with real X input, in the background.
  %   LOG = qarn_drive('key', 'd', 'wait-file', 'qarn.tif', 'close') starts the
  %   driver before the blocking viewer call; the actions are those of
  %   tests/tools/drive-window. Pass LOG to qarn_drive_result after the call.
  log_file = [tempname() '.log'];
  args = sprintf(' ''%s''', varargin{:});
  status = system(sprintf('''%s''%s > ''%s'' 2>&1 &', getenv('QARN_DRIVE'), args, log_file));
  assert(status == 0, 'could not start the window driver');
end
