function I = qarn_snapshot(varargin)
  % I = qarn_snapshot(VIEWER, ARGS...): calls VIEWER(ARGS...) while the window
  % driver presses 'd' and closes the window; returns the qarn.tif written.
  % I = qarn_snapshot(ACTIONS, VIEWER, ARGS...) first works the window with
  % the driver's ACTIONS, a cell such as {'key', '0'}.
  actions = {};
  if iscell(varargin{1})
    actions = varargin{1};
    varargin(1) = [];
  end
  if exist('qarn.tif', 'file')
    delete('qarn.tif');
  end
  qarn_no_window();
  log = qarn_drive(actions{:}, 'key', 'd', 'wait-file', 'qarn.tif', 'close');
  feval(varargin{:});
  qarn_drive_result(log);
  I = imread('qarn.tif');
end
