function test_window_title()
  % TEST_WINDOW_TITLE  Each viewer's window is titled with the viewer, V's
  %   size and V's class, as the window manager and xdotool read it, for a 3-D
  %   and a 2-D V (a trailing singleton dimension is no dimension to the host).
  % {call, arguments, title}
  V = zeros(20, 16, 12, 'uint16');
  V(5:15, 4:12, 3:9) = 2000;
  cases = {
    'qarn_mip',     {V, 1},                          'qarn_mip: 20x16x12 uint16'
    'qarn_surface', {int16(V), 2.5, 1000},           'qarn_surface: 20x16x12 int16'
    'qarn_mpr',     {uint8(V(:, :, 6)), 1},          'qarn_mpr: 20x16 uint8'
    'qarn_slice',   {int32(V(:, :, 6:6)), [1 1 2]},  'qarn_slice: 20x16 int32'
    'qarn_slice',   {int8(V > 0), 1},                'qarn_slice: 20x16x12 int8'
  };
  for c = 1:size(cases, 1)
    [name, args, expected] = cases{c, :};
    qarn_no_window();
    log = qarn_drive('title', 'close');
    feval(name, args{:});
    text = qarn_drive_result(log);
    title = regexp(text, '^title ([^\n]*)$', 'tokens', 'once', 'lineanchors');
    assert(~isempty(title), '%s: the driver read no title: %s', name, text);
    assert(strcmp(title{1}, expected), '%s: the window is titled "%s", not "%s"', ...
           name, title{1}, expected);
  end
end
