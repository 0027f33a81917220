function qarn_mip(varargin)
% QARN_MIP  Show an integer volume as a ray-cast maximum-intensity projection.
%
%   qarn_mip(V, s) opens a 640x480 window in which every pixel shows the
%   largest value that its ray meets in the volume V, and returns when the
%   window is closed. The call blocks while the window is open.
%   qarn_mip(V, s, 'DisplayRange', range) shows the values in range from
%   black to white; 'RayCaster', 'cpu' or 'gpu' chooses the ray caster.
%
%   V   2-D or 3-D real array of class uint8, int8, uint16, int16, uint32 or
%       int32, with no dimension of length 0 or longer than 2^31 - 1. It is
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
%     'DisplayRange', [lo hi]  each pixel's grey rises linearly with its
%                    ray's maximum from lo (black) to hi (white), in place
%                    of the default ramp over 0..1024, which saturates on
%                    data beyond 1024 (lo < hi, both finite)
%     'DisplayRange', []  the same from V's minimum to its maximum
%     'DisplayRange', 'auto'  the same from V's 0.5th to its 99.5th
%                    percentile, so that a few extreme voxels do not set it
%     'RayCaster', name  the ray caster that draws the projection: 'auto'
%                    (the default) VTK's GPU caster on a hardware OpenGL
%                    driver, the project's own CPU caster on a software one
%                    (Mesa's llvmpipe), for a V larger than the driver's
%                    3-D textures and for 32-bit data whose contrast the GPU
%                    caster would lose; 'cpu' the project's own CPU caster on any
%                    display; 'gpu' VTK's GPU caster, for a V whose every
%                    dimension fits in one 3-D texture of the driver
%     'Colormap', M  the colours of M, an N-by-3 matrix of rows [r g b] in
%                    0..1 (N >= 2), as gray(256), hot(256) or bone(256) give
%                    it, in place of the grey: spread over the display range
%                    (or the default 0..1024), row 1 at lo and row N at hi;
%                    the opacity stays as above
%     'OrientationMarker', tf  true or 'on' draws axes i, j and k in the
%                    lower right corner, along V's first, second and third
%                    index as the view turns (each arrow points to
%                    increasing index, so a negative s turns its arrow
%                    round); false or 'off' (the default) leaves them out
%
%   Keys and mouse in the window:
%     d              write the window's image to "qarn.tif" in the current
%                    folder, replacing any earlier one
%     left button    rotate the view (ctrl + left: spin it)
%     middle button  pan the view (or shift + left)
%     right button   zoom (or the wheel)
%     r              reset the camera so the whole volume is in view
%     f, p           VTK's fly-to and pick keys: they act on props that
%                    VTK's picker finds, which a ray-cast volume is not, so
%                    nothing happens here
%     j / t          joystick / trackball camera motion (starts in trackball)
%     c / a          move the camera / move the volume itself
%     e or q         close the window and return
%   The keys w and s (wireframe, surface) and 3 (stereo, where the window
%   supports it) are VTK's own and do not change a ray-cast volume.
%
%   Returns nothing. A bad call ends with an error "qarn_mip:<reason>" before
%   any window opens (see the table of errors in KEYS-AND-ERRORS.md,
%   in the package's doc folder and the project's docs folder).
%
%   Examples:
%     [x, y, z] = ndgrid(-31:32, -31:32, -15:16);
%     V = uint8(255 * (x.^2 + y.^2 + (2*z).^2 < 900));
%     qarn_mip(V, 2)
%     M = int16(12000 * exp(-(x.^2 + y.^2 + (2*z).^2) / 300));  % beyond 1024
%     qarn_mip(M, [0.8 0.8 2], 'DisplayRange', 'auto')
%
%   See also qarn_surface, qarn_mpr, qarn_slice, qarn_demo.

% The module itself is the MEX file beside this file; it takes precedence
% for calls, and this file only gives its help.
error('qarn_mip:notBuilt', 'qarn_mip: the MEX module qarn_mip is not built in this folder.');
end

%!test
%! % qarn_mip's own bad calls, beside those that every viewer refuses
%! % (qarn_bad_calls): 'Color' is qarn_surface's option alone, and
%! % 'RayCaster' takes three names.
%! V = uint8(ones(4, 4, 4));
%! value = '''RayCaster'' must be ''auto'', ''cpu'' or ''gpu''';
%! qarn_bad_calls('qarn_mip', {
%!   'Color',              {V, 1, 'Color', [1 0 0]},     0, 'unknownOption', 'takes ''DisplayRange'', ''RayCaster'', ''Colormap'' and ''OrientationMarker''', 'unknown option ''Color'''
%!   'RayCaster a word',   {V, 1, 'RayCaster', 'fast'},  0, 'rayCasterValue', value, 'got ''fast'''
%!   'RayCaster a prefix', {V, 1, 'RayCaster', 'g'},     0, 'rayCasterValue', value, 'got ''g'''
%!   'RayCaster a number', {V, 1, 'RayCaster', 1},       0, 'rayCasterValue', value, 'got 1\.'
%!   'RayCaster a cell',   {V, 1, 'RayCaster', {'gpu'}}, 0, 'rayCasterValue', value, 'class cell'
%!   'RayCaster no value', {V, 1, 'RayCaster'},          0, 'optionWithoutValue', '''RayCaster'' has no value', '''RayCaster'''
%! });
%! qarn_bad_calls('qarn_mip', qarn_bad_calls('qarn_mip', 'Colormap'));

%!testif ; ! isempty (getenv ('DISPLAY'))
%! % An axis longer than any OpenGL driver's largest 3-D texture, for 'gpu'.
%! qarn_bad_calls('qarn_mip', {'V longer than a 3-D texture', {zeros(2^17, 2, 'uint8'), 1, 'RayCaster', 'gpu'}, 0, ...
%!                 'gpuVolumeTooLarge', 'each dimension of V must be at most [0-9]+, the largest 3-D texture', 'size 131072x2'});

%!demo
%! % The viewer on qarn_demo's CT-like phantom; close the window to go on.
%! qarn_demo('mip')
