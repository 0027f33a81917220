function varargout = qarn_demo(viewer)
  % QARN_DEMO  Open a qarn viewer on a CT-like phantom made in memory.
  %   qarn_demo(VIEWER) builds a uint16 phantom of 160x160x120 voxels of
  %   0.9 x 0.9 x 1.2 mm and opens the viewer VIEWER on it with that voxel
  %   size, showing the viewer's options: 'mpr' (the default) and 'slice'
  %   with 'DisplayRange', [0 2000]; 'surface' at iso-value 1500, on the
  %   bone, with 'Color', [1 0.9 0.8]; 'mip' with 'DisplayRange', 'auto'.
  %   The call returns when the window is closed.
  %
  %   P = qarn_demo('mpr') and P = qarn_demo('slice') return the points
  %   recorded in the window, in mm, as qarn_mpr and qarn_slice do.
  %
  %   The phantom is a chest as a scan shows it: a body of soft tissue about
  %   1024 in air 0, lungs about 200, a heart 1100, kidneys 1250, an aorta
  %   1400, and a spine (vertebrae 2000 between discs 1100) with ribs of
  %   bone 2000. Its edges are partial-volume ramps about a voxel wide, and
  %   it carries a little scanner-like noise (standard deviation 20, the
  %   same at every call), so the window/level presets of the plane viewers
  %   (keys 4, 5, 6) and the iso-value presets of qarn_surface (keys 4, 5,
  %   6: 500, 1000, 2000) fall on its materials.
  %
  %   Example:
  %     qarn_demo('surface')
  %
  %   See also qarn_mpr, qarn_slice, qarn_surface, qarn_mip.
  if nargin < 1
    viewer = 'mpr';
  end
  viewers = qarn_viewers();
  names = regexprep({viewers.name}, '^qarn_', '');
  k = find(strcmp(viewer, names));
  if ~ischar(viewer) || isempty(k)
    error('qarn_demo:viewer', 'qarn_demo: VIEWER must be %s or ''%s''.', ...
          strjoin(strcat('''', names(1:end-1), ''''), ', '), names{end});
  end
  % The options each viewer shows here; a viewer not named opens with its defaults.
  options = struct('mpr', {{'DisplayRange', [0 2000]}}, 'slice', {{'DisplayRange', [0 2000]}}, ...
                   'surface', {{'Color', [1 0.9 0.8]}}, 'mip', {{'DisplayRange', 'auto'}});
  shown = {};
  if isfield(options, viewer)
    shown = options.(viewer);
  end
  [V, voxel] = qarn_demo_phantom();
  [varargout{1:nargout}] = viewers(k).call(V, voxel, shown{:});
end

function [V, voxel] = qarn_demo_phantom()
  % Each material is blended in where its signed distance (mm, negative
  % inside) says, within a box around it; single precision halves the time.
  voxel = [0.9 0.9 1.2];
  coords = {single(((0:159) - 79.5) * voxel(1)), single(((0:159) - 79.5) * voxel(2)), ...
          single(((0:119) - 59.5) * voxel(3))};
  V = zeros(160, 160, 120, 'single');
  % The body, cut by the ends of the scan as a real one is.
  V = blend(V, coords, [-72 -72 -72], [72 72 72], ...
            @(x, y, z) ellipsoid(x, y, z, [0 0 0], [62 46 Inf]), 1024);
  for side = [-1 1]
    V = blend(V, coords, [27 * side - 18, -19, -33], [27 * side + 18, 27, 53], ...
              @(x, y, z) ellipsoid(x, y, z, [27 * side, 4, 10], [17 22 42]), 200);
    V = blend(V, coords, [32 * side - 9, -23, -52], [32 * side + 9, -9, -24], ...
              @(x, y, z) ellipsoid(x, y, z, [32 * side, -16, -38], [8 6 13]), 1250);
  end
  V = blend(V, coords, [-14 -4 5], [30 32 45], ...
            @(x, y, z) ellipsoid(x, y, z, [8 14 25], [20 16 18]), 1100);
  V = blend(V, coords, [-1 -19 -62], [13 -5 62], ...
            @(x, y, z) max(hypot(x - 6, y + 12) - 5.5, abs(z) - 60), 1400);
  % Vertebrae between discs, every 16 mm.
  V = blend(V, coords, [-11 -37 -72], [11 -17 72], ...
            @(x, y, z) max(hypot(x, y + 27) - 8.5, abs(z) - 64), ...
            @(x, y, z) 2000 - 900 * partial(abs(mod(z, 16) - 8) - 1.5));
  V = blend(V, coords, [-50 -35 -72], [50 45 72], @ribs, 2000);
  % The noise is the same at every call; the caller's random state is kept.
  state = rng();
  rng(1);
  V = uint16(V + 20 * randn(size(V), 'single'));
  rng(state);
end

function f = partial(d)
  % The part of a voxel inside an edge at signed distance d (mm).
  f = min(max(0.5 - d / 1.2, 0), 1);
end

function d = ellipsoid(x, y, z, centre, radii)
  d = (sqrt(((x - centre(1)) / radii(1)) .^ 2 + ((y - centre(2)) / radii(2)) .^ 2 + ...
            ((z - centre(3)) / radii(3)) .^ 2) - 1) * min(radii);
end

function d = ribs(x, y, z)
  % Every 13 mm, from the spine round the sides, falling towards the front,
  % where they stop short of the middle.
  height = z + 0.3 * (y + 27);
  nearest = min(max(round(height / 13), -3), 4) * 13;
  d = hypot(hypot(x / 1.25, y - 5) - 32, height - nearest) - 2.6;
  d(y > 20 & abs(x) < 12) = Inf;
end

function V = blend(V, coords, lo, hi, distance, value)
  % Blends value (a number, or a function of x, y and z) into V by the part
  % of each voxel inside the shape, within the box lo..hi (mm).
  index = cell(1, 3);
  for a = 1:3
    index{a} = find(coords{a} >= lo(a) & coords{a} <= hi(a));
  end
  [x, y, z] = ndgrid(coords{1}(index{1}), coords{2}(index{2}), coords{3}(index{3}));
  if isa(value, 'function_handle')
    value = value(x, y, z);
  end
  W = V(index{:});
  V(index{:}) = W + (value - W) .* partial(distance(x, y, z));
end

%!error id=qarn_demo:viewer qarn_demo('none')
%!error id=qarn_demo:viewer qarn_demo('qarn_mip')
%!error id=qarn_demo:viewer qarn_demo(1)

%!demo
%! % qarn_mpr on the phantom: click on a plane, press p, close the window.
%! P = qarn_demo('mpr')

%!demo
%! qarn_demo('surface')
