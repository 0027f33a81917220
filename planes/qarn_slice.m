function P = qarn_slice(varargin)
% QARN_SLICE  Show an axial slice through an integer volume and record points.
%
%   P = qarn_slice(V, s) opens a 640x480 window with the textured plane
%   normal to z (blue frame) through the middle slice of the volume V,
%   inside an outline box, and returns when the window is closed. The call
%   blocks while the window is open. It is qarn_mpr opening with its x and
%   y planes switched off: keys 1 and 2 bring them back.
%
%   V   2-D or 3-D real array of class uint8, int8, uint16, int16, uint32 or
%       int32, with no dimension of length 0 and none longer than the OpenGL
%       driver's largest texture (16384 on Mesa's software renderer). It is
%       shown in place, never copied or changed. V(i, j, k) lies at
%       x = i-1, y = j-1, z = (k-1)*s.
%   s   the spacing between slices (along V's third index), a real numeric
%       scalar, finite, with 1e-18 <= |s| and |s|*(size(V, 3) - 1) <= 1e18
%       (|s| <= 1e18 for one slice), so that VTK's single-precision
%       geometry holds the volume; the in-plane spacing is 1. A negative s
%       shows the volume mirrored along z.
%
%   P is an N-by-3 double matrix of the points recorded with the key p, one
%   row [x y z] per point in the order recorded, in the coordinates above
%   (held in single precision while the window is open); 0-by-3 when none
%   was recorded.
%
%   Keys in the window:
%     p              record the point last picked with the left button on a
%                    plane (nothing when the last click hit no plane)
%     1 / 2 / 3      switch the x / y / z plane off and on
%     4 / 5 / 6      window/level 100/1064, 400/1064, 1600/400 (for CT in
%                    the 0..4095 range: soft tissue, wide soft tissue, bone)
%     7 / 8          window narrower / wider by 10
%     9 / 0          level down / up by 10
%                    (each window/level key shows the new pair briefly in
%                    the lower-left corner; the three planes share it)
%     r              planes back to their start orientations, middle slices
%                    and default window/level (planes that are off stay
%                    off); camera reset to the scene
%     l              hide or show the outline box and the plane frames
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
%   (see the table of errors in the README).
%
%   Example:
%     [x, y, z] = ndgrid(-31:32, -31:32, -15:16);
%     V = uint16(1024 + 976 * (x.^2 + y.^2 + (2*z).^2 < 900));
%     P = qarn_slice(V, 2);        % click on the plane, press p, close
%     disp(P)
%
%   See also qarn_mpr, qarn_surface, qarn_mip, qarn_demo.

% The module itself is the MEX file beside this file; it takes precedence
% for calls, and this file only gives its help.
error('qarn_slice:notBuilt', 'qarn_slice: the MEX module qarn_slice is not built in this folder.');
end
