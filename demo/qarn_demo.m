function qarn_demo(viewer)
  % QARN_DEMO  Open a qarn viewer on a CT-like phantom made in memory.
  %   qarn_demo('mpr'), qarn_demo('slice'), qarn_demo('surface') or
  %   qarn_demo('mip'). The phantom is uint16, 160x160x120 voxels: air 0,
  %   soft tissue about 1024, bone about 2000, so the window/level presets and
  %   the isosurface values of the viewers fall on its materials.
  if nargin < 1
    viewer = 'mpr';
  end
  V = qarn_demo_phantom();
  switch viewer
    case 'mpr'
      qarn_mpr(V, 1);
    case 'slice'
      qarn_slice(V, 1);
    case 'surface'
      qarn_surface(V, 1, 1500);
    case 'mip'
      qarn_mip(V, 1);
    otherwise
      error('qarn_demo:viewer', ...
            'qarn_demo: viewer must be ''mpr'', ''slice'', ''surface'' or ''mip''; got ''%s''.', viewer);
  end
end

function V = qarn_demo_phantom()
  [x, y, z] = ndgrid(linspace(-1, 1, 160), linspace(-1, 1, 160), linspace(-1, 1, 120));
  body = (x / 0.85).^2 + (y / 0.65).^2 + (z / 0.95).^2 <= 1;
  spine = (x.^2 + (y + 0.35).^2 <= 0.12^2) & abs(z) <= 0.9;
  ribs = abs(sqrt(x.^2 + y.^2) - 0.55) <= 0.04 & mod(z + 1, 0.25) <= 0.08 & body;
  lungs = ((abs(x) - 0.38).^2 / 0.22^2 + y.^2 / 0.3^2 + z.^2 / 0.6^2 <= 1) & ~spine;
  V = zeros(size(x));
  V(body) = 1024 + 40 * sin(8 * x(body)) .* cos(6 * y(body));
  V(lungs) = 200;
  V(spine | ribs) = 2000;
  V = uint16(V);
end
