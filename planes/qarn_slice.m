function P = qarn_slice(varargin)
% QARN_SLICE  Show an axial slice through an integer volume and record points.
%
%   P = qarn_slice(V, s) opens a 640x480 window with the textured plane
%   normal to z (blue frame) through the middle slice of the volume V,
%   inside an outline box, and returns when the window is closed. The call
%   blocks while the window is open. It is qarn_mpr opening with its x and
%   y planes switched off: keys 1 and 2 bring them back.
%   P = qarn_slice(V, s, 'DisplayRange', range) starts the plane with the
%   values in range from black to white.
%
%   V   2-D or 3-D real array of class uint8, int8, uint16, int16, uint32 or
%       int32, with no dimension of length 0 and none longer than the OpenGL
%       driver's largest texture (16384 on Mesa's software renderer). It is
%       shown in place, never copied or changed. V(i, j, k) lies at
%       x = (i-1)*sx, y = (j-1)*sy, z = (k-1)*sz.
%   s   the spacing between slices, a real numeric scalar: sx = sy = 1 and
%       sz = s; or the voxel size, a real 1x3 (or 3x1) vector [sx sy sz],
%       along V's first, second and third index. Each is finite, with
%       1e-18 <= |s| and |s| times its axis's length less one at most 1e18
%       (|s| <= 1e18 along an axis of one voxel), so that VTK's
%       single-precision geometry holds the volume. A negative one shows the
%       volume mirrored along its axis.
%
%   Options, as name-value pairs after s (names in any case):
%     'DisplayRange', [lo hi]  the planes start with window hi - lo and
%                    level (lo + hi) / 2: lo black, hi white (lo < hi, both
%                    finite); the keys and the mouse change it from there
%     'DisplayRange', []  from V's minimum to its maximum, as without it
%     'DisplayRange', 'auto'  from V's 0.5th to its 99.5th percentile, so
%                    that a few extreme voxels do not set it
%     'Colormap', M  the planes in the colours of M, an N-by-3 matrix of rows
%                    [r g b] in 0..1 (N >= 2), as gray(256), hot(256) or
%                    bone(256) give it: the window's values, from level -
%                    window/2 to level + window/2, in N equal parts, row 1
%                    for the lowest (and below), row N for the highest (and
%                    above); the window/level keys and the mouse move it as
%                    they move the grey, and r keeps the colours
%     'OrientationMarker', tf  true or 'on' draws axes i, j and k in the
%                    lower right corner, along V's first, second and third
%                    index as the view turns (each arrow points to
%                    increasing index, so a negative s turns its arrow
%                    round); false or 'off' (the default) leaves them out
%
%   P is an N-by-3 double matrix of the points recorded with the key p, one
%   row [x y z] per point in the order recorded, in the coordinates above
%   (held in single precision while the window is open), in the units of
%   s; 0-by-3 when none was recorded.
%
%   Keys in the window:
%     p              record the point last picked with the left button on a
%                    plane (nothing when the last click hit no plane)
%     1 / 2 / 3      switch the x / y / z plane off and on
%     4 / 5 / 6      window/level presets for CT on the 0..4095 scale with
%                    water at 1024 (HU + 1024; for V in HU view V + 1024):
%                    4 brain, window 100, level 1064 (-10..90 HU); 5 soft
%                    tissue (abdomen), 400/1064 (-160..240 HU); 6 lung,
%                    1600/400 (-1424..176 HU)
%     7 / 8          window narrower / wider by 10
%     9 / 0          level down / up by 10
%                    (each window/level key shows the new pair briefly in
%                    the lower-left corner; the three planes share it)
%     r              planes back to their start orientations, middle slices
%                    and default window/level, V's own range, in the
%                    colours of 'Colormap' if given
%                    (planes that are off stay off); camera reset to
%                    the scene
%     l              hide or show the outline box and the plane frames
%     Up / Down      move the plane under the pointer (the z plane when the
%                    pointer is on none) one slice up / down
%     Page Up / Page Down  the same by ten slices; both stop at the first
%                    and the last slice and show "Slice k = 12 of 20" briefly
%                    (i, j or k: V's first, second or third index, from 1)
%     d              write the window's image to "qarn.tif" in the current
%                    folder, replacing any earlier one
%     e or q         close the window and return
%   Mouse on a plane:
%     left button    cross-hair cursor with the voxel's position and value
%     middle button  drag the plane through the volume (at its edges: tilt,
%                    at its corners: spin; ctrl: move, shift: scale it)
%     right button   window/level by dragging (ctrl + r or shift + r resets)
%   Mouse elsewhere, and VTK's own keys:
%     left button    rotate the view (ctrl + left: spin it)
%     middle button  pan the view (or shift + left)
%     right button   zoom (or the wheel)
%     f              fly to the point under the pointer
%     j / t          joystick / trackball camera motion (starts in trackball)
%     c / a          move the camera / move the object under the pointer
%     w / s          draw the planes and the box as wireframe / surfaces
%
%   A bad call ends with an error "qarn_slice:<reason>" before any window opens
%   (see the table of errors in KEYS-AND-ERRORS.md,
%   in the package's doc folder and the project's docs folder).
%
%   Example:
%     [x, y, z] = ndgrid(-31:32, -31:32, -15:16);
%     V = uint16(1024 + 976 * (x.^2 + y.^2 + (2*z).^2 < 900));
%     P = qarn_slice(V, 2);        % click on the plane, press p, close
%     P = qarn_slice(V, [0.5 0.5 1], 'DisplayRange', [900 2100]);
%     disp(P)
%
%   See also qarn_mpr, qarn_surface, qarn_mip, qarn_demo.

% The module itself is the MEX file beside this file; it takes precedence
% for calls, and this file only gives its help.
error('qarn_slice:notBuilt', 'qarn_slice: the MEX module qarn_slice is not built in this folder.');
end

%!test
%! % qarn_slice's own bad calls, beside those that every viewer refuses
%! % (qarn_bad_calls): 'Color' is qarn_surface's option alone.
%! qarn_bad_calls('qarn_slice', {'Color', {uint8(ones(4, 4, 4)), 1, 'Color', [1 0 0]}, 0, ...
%!                 'unknownOption', 'takes ''DisplayRange'', ''Colormap'' and ''OrientationMarker''', 'unknown option ''Color'''});
%! qarn_bad_calls('qarn_slice', qarn_bad_calls('qarn_slice', 'Colormap'));

%!testif ; ! isempty (getenv ('DISPLAY'))
%! % An axis longer than any OpenGL driver's largest texture.
%! qarn_bad_calls('qarn_slice', {'V longer than a texture', {zeros(2^17, 2, 'uint8'), 1}, 0, ...
%!                 'planeTooLarge', 'at most [0-9]+, the largest texture', 'size 131072x2'});

%!demo
%! % The viewer on qarn_demo's CT-like phantom; close the window to go on.
%! qarn_demo('slice')
