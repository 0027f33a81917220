function I = qarn_snapshot(viewer, varargin)
  % I = qarn_snapshot(VIEWER, ARGS...): calls VIEWER(ARGS...) while the window
  % driver presses 'd' and closes the window; returns the qarn.tif written.
  if exist('qarn.tif', 'file')
    delete('qarn.tif');
  end
  qarn_no_window();
  log = qarn_drive('key', 'd', 'wait-file', 'qarn.tif', 'close');
  feval(viewer, varargin{:});
  qarn_drive_result(log);
  I = imread('qarn.tif');
end
