function test_display_options()
  % TEST_DISPLAY_OPTIONS  What 'DisplayRange' and 'Color' change in the
  %   pictures, read from the viewers' own snapshots: 'auto' spreads the grey
  %   levels of a MIP of values up to 12,000, which without the option
  %   saturates; a given range shows the MIP's mid-range as mid grey and sets
  %   the planes' start window/level, whose grey every plane shows; 'Color'
  %   colours the surface, which is grey without it.
  background = uint8([26 26 51]);

  % An MRI-like int16 ball rising to 12,000 at its centre, with a few hot
  % voxels at 30,000 off it, which must not set the 'auto' range.
  n = 64;
  [x, y, z] = ndgrid(0:n - 1);
  r = sqrt((x - 31.5).^2 + (y - 31.5).^2 + (z - 31.5).^2);
  V = int16(round(12000 * max(0, 1 - r / 26)));
  V(10, 10, 10:14) = 30000;
  V0 = V;
  V0(1) = V0(1);  % an unshared copy, so that a write through a module shows

  % The plain call shows the property's default ramp, white from 1024 up:
  % most of the ball saturates. 'auto' (and its name in any case) spreads it.
  [plain, plain_levels] = saturation(qarn_snapshot('qarn_mip', V, 1), background);
  [spread, spread_levels] = saturation(qarn_snapshot('qarn_mip', V, 1, 'DisplayRange', 'auto'), background);
  printf('MIP: %.2f saturated, %d levels plain; %.2f, %d levels with ''auto''\n', ...
         plain, plain_levels, spread, spread_levels);
  assert(plain > 0.7, 'the plain MIP saturates only %.2f of the ball', plain);
  assert(spread < 0.2 && spread_levels > 100, ...
         'with ''auto'' %.2f of the ball saturates, in %d grey levels', spread, spread_levels);
  % [] takes the data's own range, up to the hot voxels: even the ball's
  % centre stays dark.
  I = qarn_snapshot('qarn_mip', V, 1, 'displayrange', []);
  assert(I(240, 320, 1) < 128, 'with [] the ball''s centre shows %d', I(240, 320, 1));
  assert(isequal(V, V0), 'the volume was changed');
  % Given a range, the MIP is linear in each ray's maximum, on every ray
  % caster: a cube at the middle of [1000 3000] shows mid grey, neither
  % darker nor tinted by the background.
  C = zeros(32, 32, 32, 'uint16');
  C(12:21, 12:21, 12:21) = 2000;
  for caster = {{}, {'RayCaster', 'cpu'}, {'RayCaster', 'gpu'}}
    I = qarn_snapshot('qarn_mip', C, 1, 'DisplayRange', [1000 3000], caster{1}{:});
    centre = double(I(240, 320, :))(:)';
    assert(all(abs(centre - 127.5) <= 3), '%s: mid-range shows as %s, not mid grey', ...
           strjoin(caster{1}, ' '), mat2str(centre));
  end

  % The planes, drawn unlit: the middle slice is 1000 on one side and 3000
  % on the other. Without the option the start window spans the data: 1000
  % black, 3000 white. The lookup table's ramp is symmetric about the level,
  % so over [0 4000] the two sides add up to white; over [1000 5000] 1000 is
  % black and 3000, the level, half white.
  P = zeros(40, 30, 20, 'uint16');
  P(1:20, :, :) = 1000;
  P(21:end, :, :) = 3000;
  [dark, white] = plane_greys(qarn_snapshot('qarn_slice', P, 1));
  assert(dark < 5 && white >= 254, 'the plain start window shows %g and %g', dark, white);
  [dark, bright] = plane_greys(qarn_snapshot('qarn_slice', P, 1, 'DisplayRange', [0 4000]));
  assert(dark > 15 && bright < white - 15 && abs(dark + bright - white) <= 4, ...
         'over [0 4000] the sides show %g and %g (white %g)', dark, bright, white);
  [dark, bright] = plane_greys(qarn_snapshot('qarn_slice', P, 1, 'DisplayRange', [1000 5000]));
  assert(dark < 5 && abs(bright - white / 2) <= 4, ...
         'over [1000 5000] the sides show %g and %g (white %g)', dark, bright, white);
  % qarn_mpr's coronal (Y) plane, alone once '3' has switched the axial one
  % off, faces the headlight at a slant: its halves too are black and half
  % white.
  [dark, bright] = plane_greys(qarn_snapshot({'key', '3'}, 'qarn_mpr', P, 1, ...
                                             'DisplayRange', [1000 5000]));
  assert(dark < 5 && abs(bright - white / 2) <= 4, ...
         'over [1000 5000] the coronal plane shows %g and %g (white %g)', dark, bright, white);

  % The surface, on each ray caster: grey without 'Color', the colour given
  % with it; the grey of a display range at the iso-value.
  B = uint16(round(max(0, 2000 * (1 - r / 29))));
  for caster = {{'RayCaster', 'cpu'}, {'RayCaster', 'gpu'}}
    options = caster{1};
    label = strjoin(options, ' ');
    [red, green, blue] = surface_means(qarn_snapshot('qarn_surface', B, 1, 1000, options{:}), ...
                                       background);
    assert(abs(red - green) < 2 && abs(red - blue) < 2 && red > 20, ...
           '%s: the plain surface is [%g %g %g], not grey', label, red, green, blue);
    [red, green, blue] = surface_means(qarn_snapshot('qarn_surface', B, 1, 1000, ...
                                                     'Color', [1 0.5 0], options{:}), background);
    assert(red > 100 && abs(green / red - 0.5) < 0.15 && blue < 0.2 * red, ...
           '%s: with Color [1 0.5 0] the surface is [%g %g %g]', label, red, green, blue);
    black = surface_means(qarn_snapshot('qarn_surface', B, 1, 1000, ...
                                        'DisplayRange', [1000 3000], options{:}), background);
    white = surface_means(qarn_snapshot('qarn_surface', B, 1, 1000, ...
                                        'DisplayRange', [0 1000], options{:}), background);
    assert(white > black + 100, '%s: the surface black at iso shows %g, white at iso %g', ...
           label, black, white);
  end
end

function [saturated, levels] = saturation(I, background)
  % Of the pixels that show some of the ball (neither background nor black):
  % the fraction at full white and the number of grey levels.
  I = qarn_scene_only(I);
  grey = I(:, :, 1);
  ball = grey > 5 & any(I ~= reshape(background, 1, 1, 3), 3);
  saturated = mean(grey(ball) >= 250);
  levels = numel(unique(grey(ball)));
end

function [dark, bright] = plane_greys(I)
  % The lower and upper quartile of the plane's grey pixels.
  grey = double(I(:, :, 1));
  on_plane = I(:, :, 1) == I(:, :, 2) & I(:, :, 2) == I(:, :, 3);
  values = sort(grey(on_plane));
  assert(numel(values) > 5000, 'the plane shows only %d pixels', numel(values));
  dark = values(round(0.25 * end));
  bright = values(round(0.75 * end));
end

function [red, green, blue] = surface_means(I, background)
  I = qarn_scene_only(I);
  surface = any(I ~= reshape(background, 1, 1, 3), 3);
  assert(nnz(surface) > 5000, 'the surface shows only %d pixels', nnz(surface));
  channel = @(c) mean(double(I(:, :, c))(surface));
  red = channel(1);
  green = channel(2);
  blue = channel(3);
end
