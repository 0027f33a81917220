function octave_alternatives(n)
  % OCTAVE_ALTERNATIVES  What an Octave user would do instead of each viewer,
  %   on the phantom of bench/viewer_call.m, timed in this Octave. Prints
  %     alt VIEW SECONDS WHAT
  %   for the computing step (max along z for the projection; isosurface at
  %   the iso-value of qarn_surface; the three middle planes for slice), then
  %   for drawing it with Octave's own graphics (imagesc, patch, slice) and for
  %   one turn of the view, where this Octave can draw; or
  %     alt VIEW draw-unavailable REASON
  %   Called by bench/run.
  V = qarn_phantom(n);

  t = tic();
  projection = max(V, [], 3);
  printf('alt mip %.4f max(V,[],3)\n', toc(t));
  t = tic();
  fv = isosurface(V, 1500);
  printf('alt surface %.4f isosurface(V,1500) %d faces\n', toc(t), rows(fv.faces));
  c = round(n / 2);
  t = tic();
  planes = {squeeze(V(c, :, :)), squeeze(V(:, c, :)), V(:, :, c)};
  printf('alt planes %.4f three middle planes of V\n', toc(t));

  % Drawing: a figure of the viewers' size; each draw ends with drawnow.
  draws = {'mip', @() imagesc(projection), false; ...
           'surface', @() patch(fv, 'FaceColor', [0.9 0.9 0.9], 'EdgeColor', 'none'), true; ...
           'planes', @() slice(double(V), c, c, c), true};
  for k = 1:rows(draws)
    [view_name, draw, turns] = draws{k, :};
    try
      f = figure('position', [0 0 640 480]);
      t = tic();
      draw();
      drawnow();
      printf('alt %s-draw %.4f first frame\n', view_name, toc(t));
      if turns
        view(3);
        drawnow();
        t = tic();
        for az = 5:5:50
          view(az, 30);
          drawnow();
        end
        printf('alt %s-turn %.4f one frame while turning\n', view_name, toc(t) / 10);
      end
      close(f);
    catch err
      printf('alt %s draw-unavailable %s\n', view_name, strrep(err.message, "\n", ' '));
    end
  end
  % Keep the results alive until here, as a user's workspace would.
  assert(~isempty(projection) && ~isempty(planes));
end
