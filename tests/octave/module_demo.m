function module_demo(name)
  % MODULE_DEMO(NAME)  qarn_demo opens the viewer NAME on its phantom in a
  %   real window; the snapshot key writes the window's image and the close
  %   button ends the call, which returns what the viewer returns.
  viewer = name(numel('qarn_') + 1:end);
  log = qarn_drive('key', 'd', 'wait-file', 'qarn.tif', 'close');
  if qarn_viewers(name).outputs == 1
    P = qarn_demo(viewer);
    assert(isa(P, 'double') && isequal(size(P), [0 3]), 'qarn_demo(''%s'') returned a %s of size %s', ...
           viewer, class(P), mat2str(size(P)));
  else
    qarn_demo(viewer);
  end
  qarn_drive_result(log);
  info = imfinfo('qarn.tif');
  assert(info.Width == 640 && info.Height == 480, 'snapshot of %dx%d', info.Width, info.Height);
  % The phantom's materials reach the window: not a blank background.
  picture = imread('qarn.tif');
  assert(numel(unique(picture(:))) > 16, 'the %s window shows a nearly uniform image', viewer);
end
