function I = qarn_scene_only(I)
  % I = qarn_scene_only(I): snapshot I with the orientation marker's corner,
  % the lower right 120x120 pixels, painted in the background colour, for
  % measures of the scene alone.
  background = uint8([26 26 51]);
  for c = 1:3
    I(end - 119:end, end - 119:end, c) = background(c);
  end
end
