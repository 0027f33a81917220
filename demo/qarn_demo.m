function varargout = qarn_demo(viewer)
  % QARN_DEMO  Open a qarn viewer on a CT-like phantom made in memory.
  %   qarn_demo(VIEWER) builds a uint16 phantom of 160x160x120 voxels and
  %   opens the viewer VIEWER on it with slice spacing 1: 'mpr' (the
  %   default), 'slice', 'surface' or 'mip'. The call returns when the window
  %   is closed.
  %
  %   P = qarn_demo('mpr') and P = qarn_demo('slice') return the points
  %   recorded in the window, as qarn_mpr and qarn_slice do.
  %
  %   The phantom holds air 0 outside an elliptic body of soft tissue about
  %   1024, lungs about 200 and a spine and ribs of bone 2000, so the
  %   window/level presets of the plane viewers (keys 4, 5, 6) and the
  %   iso-value presets of qarn_surface (keys 4, 5, 6: 500, 1000, 2000) fall
  %   on its materials. qarn_surface opens at iso-value 1500, on the bone.
  %
  %   Example:
  %     qarn_demo('surface')
  %
  %   See also qarn_mpr, qarn_slice, qarn_surface, qarn_mip.
  if nargin < 1
    viewer = 'mpr';
  end
  if ~ischar(viewer) || ~any(strcmp(viewer, {'mpr', 'slice', 'surface', 'mip'}))
    error('qarn_demo:viewer', ...
          'qarn_demo: VIEWER must be ''mpr'', ''slice'', ''surface'' or ''mip''.');
  end
  V = qarn_demo_phantom();
  switch viewer
    case 'mpr'
      [varargout{1:nargout}] = qarn_mpr(V, 1);
    case 'slice'
      [varargout{1:nargout}] = qarn_slice(V, 1);
    case 'surface'
      qarn_surface(V, 1, 1500);
    case 'mip'
      qarn_mip(V, 1);
  end
end

function V = qarn_demo_phantom()
  % Single precision halves the time to build it; the values are integers anyway.
  [x, y, z] = ndgrid(linspace(-1, 1, 160), linspace(-1, 1, 160), linspace(-1, 1, 120));
  x = single(x); y = single(y); z = single(z);
  body = (x / 0.85).^2 + (y / 0.65).^2 + (z / 0.95).^2 <= 1;
  spine = x.^2 + (y + 0.35).^2 <= 0.12^2 & abs(z) <= 0.9;
  ribs = abs(sqrt(x.^2 + y.^2) - 0.55) <= 0.04 & mod(z + 1, 0.25) <= 0.08 & body;
  lungs = (abs(x) - 0.38).^2 / 0.22^2 + y.^2 / 0.3^2 + z.^2 / 0.6^2 <= 1 & ~spine;
  V = zeros(size(x), 'uint16');
  V(body) = 1024 + 40 * sin(8 * x(body)) .* cos(6 * y(body));
  V(lungs) = 200;
  V(spine | ribs) = 2000;
end
