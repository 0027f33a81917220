function [w, h] = qarn_bright_extent(I)
  % [W, H] = qarn_bright_extent(I): width and height in pixels of the box
  % around the pixels of snapshot I whose red is above 128, the orientation
  % marker's corner left out.
  I = qarn_scene_only(I);
  bright = I(:, :, 1) > 128;
  w = numel(find(any(bright, 1), 1):find(any(bright, 1), 1, 'last'));
  h = numel(find(any(bright, 2), 1):find(any(bright, 2), 1, 'last'));
end
