function qarn_surface(varargin)
% QARN_SURFACE  Show a shaded ray-cast isosurface of an integer volume.
%
%   qarn_surface(V, s, iso) opens a 640x480 window showing, shaded, the
%   surface on which the volume V takes the value iso, and returns when the
%   window is closed. The call blocks while the window is open. The
%   iso-value is changed from the keyboard and each change is shown at once.
%   qarn_surface(V, s, iso, 'Color', [r g b]) draws the surface in that
%   colour, qarn_surface(V, s, iso, 'DisplayRange', range) in the grey
%   that iso takes in range; 'RayCaster', 'cpu' or 'gpu' chooses the ray
%   caster.
%
%   V    2-D or 3-D real array of class uint8, int8, uint16, int16, uint32
%        or int32, with no dimension of length 0 or longer than 2^31 - 1.
%        It is shown in place, never copied or changed. V(i, j, k) lies at
%        x = (i-1)*sx, y = (j-1)*sy, z = (k-1)*sz.
%   s    the spacing between slices, a real numeric scalar: sx = sy = 1 and
%        sz = s; or the voxel size, a real 1x3 (or 3x1) vector [sx sy sz],
%        along V's first, second and third index. Each is finite, with
%        1e-18 <= |s| and |s| times its axis's length less one at most 1e18
%        (|s| <= 1e18 along an axis of one voxel), so that VTK's
%        single-precision geometry holds the volume. A negative one shows the
%        volume mirrored along its axis.
%   iso  the starting iso-value, a real numeric scalar in the units of V,
%        finite (not NaN or Inf).
%
%   Options, as name-value pairs after iso (names in any case):
%     'Color', [r g b]  the surface's colour, each entry in 0..1; without
%                    it the surface is grey: the default ramp from 0
%                    (black) to 1024 (white) at the iso-value, or the one
%                    that 'DisplayRange' gives
%     'DisplayRange', [lo hi]  the grey ramp from lo (black) to hi (white)
%                    (lo < hi, both finite); [] from V's minimum to its
%                    maximum; 'auto' from V's 0.5th to its 99.5th
%                    percentile. 'Color', when given too, takes precedence.
%     'RayCaster', name  the ray caster that draws the surface: 'auto' (the
%                    default) VTK's GPU caster on a hardware OpenGL driver,
%                    the project's own CPU caster on a software one (Mesa's
%                    llvmpipe) and for a V larger than the driver's 3-D
%                    textures; 'cpu' the CPU caster on any display; 'gpu'
%                    VTK's GPU caster, for a V whose every dimension fits in
%                    one 3-D texture of the driver
%     'OrientationMarker', tf  true or 'on' draws axes i, j and k in the
%                    lower right corner, along V's first, second and third
%                    index as the view turns (each arrow points to
%                    increasing index, so a negative s turns its arrow
%                    round); false or 'off' (the default) leaves them out
%
%   The surface is where V, interpolated trilinearly between its voxels,
%   passes through iso, from below or from above: each ray shows the first
%   such place, found within its voxel cell, so a fractional iso moves the
%   surface by a fraction of a voxel. It is shaded by the interpolated
%   gradient there, without rings or bands; only steps that the voxels hold
%   themselves (a volume of two values) show. Where V lies above iso at the
%   faces of its box (an inverted or hollow shape), the faces are not drawn,
%   only the surface inside; nothing is shown while iso lies outside the
%   range of V's values. A 2-D V is drawn as a slab of two copies of its
%   slice, s apart: its surface is the slab's wall along the slice's contour
%   at iso, seen edge on (a faint outline) until the view is turned. While
%   the view is being turned it is drawn at a lower resolution, and sharp
%   again at rest.
%
%   Keys and mouse in the window:
%     4 / 5 / 6      iso-value 500 / 1000 / 2000 (for CT in the 0..4095
%                    range: skin / soft tissue / bone)
%     7 / 8          iso-value down / up by 10
%     9 / 0          iso-value down / up by 100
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
%   The iso-value is not bounded: it may leave the range of the data, and
%   then no surface is shown until it is brought back. The keys w and s
%   (wireframe, surface) and 3 (stereo, where the window supports it) are
%   VTK's own and do not change a ray-cast volume.
%
%   Returns nothing. A bad call ends with an error "qarn_surface:<reason>"
%   before any window opens (see the table of errors in KEYS-AND-ERRORS.md,
%   in the package's doc folder and the project's docs folder).
%
%   Example:
%     [x, y, z] = ndgrid(-31:32, -31:32, -15:16);
%     V = int16(x.^2 + y.^2 + (2*z).^2);
%     qarn_surface(V, 2, 600)      % a sphere of radius about 24.5
%     qarn_surface(V, [1 1 2], 600, 'Color', [1 0.85 0.7])
%
%   See also qarn_mip, qarn_mpr, qarn_slice, qarn_demo.

% The module itself is the MEX file beside this file; it takes precedence
% for calls, and this file only gives its help.
error('qarn_surface:notBuilt', 'qarn_surface: the MEX module qarn_surface is not built in this folder.');
end

%!test
%! % qarn_surface's own bad calls, beside those that every viewer refuses
%! % (qarn_bad_calls): iso, 'Color' and 'RayCaster'.
%! V = uint8(ones(4, 4, 4));
%! value = '''RayCaster'' must be ''auto'', ''cpu'' or ''gpu''';
%! qarn_bad_calls('qarn_surface', {
%!   'iso a string',   {V, 1, 'a'},      0, 'isoNotScalar', 'real numeric scalar', 'class char'
%!   'iso empty',      {V, 1, []},       0, 'isoNotScalar', 'real numeric scalar', 'size 0x0'
%!   'iso a matrix',   {V, 1, [1 2]},    0, 'isoNotScalar', 'real numeric scalar', 'size 1x2'
%!   'iso complex',    {V, 1, 1 + 2i},   0, 'isoNotScalar', 'real numeric scalar', 'complex'
%!   'iso NaN',        {V, 1, NaN},      0, 'isoValue',     'must be finite',      'got NaN'
%!   'iso -Inf',       {V, 1, -Inf},     0, 'isoValue',     'must be finite',      'got -Inf'
%!   'iso Inf',        {V, 1, Inf},      0, 'isoValue',     'must be finite',      'got Inf\.'
%!   'iso logical',    {V, 1, true},     0, 'isoNotScalar', 'real numeric scalar', 'class logical'
%!   'Color [r g]',    {V, 1, 1, 'Color', [1 0]},      0, 'colorValue', '\[r g b\] with each entry in 0\.\.1', 'got \[1 0\]'
%!   'Color above 1',  {V, 1, 1, 'Color', [1.5 0 0]},  0, 'colorValue', 'each entry in 0\.\.1', 'got \[1\.5 0 0\]'
%!   'Color below 0',  {V, 1, 1, 'color', [0 -0.1 0]}, 0, 'colorValue', 'each entry in 0\.\.1', 'got \[0 -0\.1 0\]'
%!   'Color NaN',      {V, 1, 1, 'Color', [NaN 0 0]},  0, 'colorValue', 'each entry in 0\.\.1', 'got \[NaN 0 0\]'
%!   'Color a name',   {V, 1, 1, 'Color', 'red'},      0, 'colorValue', 'each entry in 0\.\.1', 'got ''red'''
%!   'Color a cell',   {V, 1, 1, 'Color', {1, 0, 0}},  0, 'colorValue', 'each entry in 0\.\.1', 'class cell'
%!   'Color no value', {V, 1, 1, 'Color'},             0, 'optionWithoutValue', '''Color'' has no value', '''Color'''
%!   'Colour',         {V, 1, 1, 'Colour', [1 0 0]},   0, 'unknownOption', 'takes ''DisplayRange'', ''Color'', ''RayCaster'' and ''OrientationMarker''', '''Colour'''
%!   'Colormap',       {V, 1, 1, 'Colormap', hot(4)},  0, 'unknownOption', 'takes ''DisplayRange'', ''Color'', ''RayCaster'' and ''OrientationMarker''', '''Colormap'''
%!   'RayCaster a word',   {V, 1, 1, 'RayCaster', 'fast'},  0, 'rayCasterValue', value, 'got ''fast'''
%!   'RayCaster a prefix', {V, 1, 1, 'RayCaster', 'g'},     0, 'rayCasterValue', value, 'got ''g'''
%!   'RayCaster a number', {V, 1, 1, 'RayCaster', 1},       0, 'rayCasterValue', value, 'got 1\.'
%!   'RayCaster a cell',   {V, 1, 1, 'RayCaster', {'gpu'}}, 0, 'rayCasterValue', value, 'class cell'
%!   'RayCaster no value', {V, 1, 1, 'RayCaster'},          0, 'optionWithoutValue', '''RayCaster'' has no value', '''RayCaster'''
%! });

%!testif ; ! isempty (getenv ('DISPLAY'))
%! % An axis longer than any OpenGL driver's largest 3-D texture, for 'gpu'.
%! qarn_bad_calls('qarn_surface', {'V longer than a 3-D texture', {zeros(2^17, 2, 'uint8'), 1, 1, 'RayCaster', 'gpu'}, 0, ...
%!                 'gpuVolumeTooLarge', 'each dimension of V must be at most [0-9]+, the largest 3-D texture', 'size 131072x2'});

%!demo
%! % The viewer on qarn_demo's CT-like phantom; close the window to go on.
%! qarn_demo('surface')
