function module_help(name)
  % MODULE_HELP(NAME)  The module NAME runs as its .mex, while `help NAME`
  %   prints the .m file beside it: the function's name, its calling form,
  %   the snapshot file and the keys of its window; `lookfor` finds it.
  file = which(name);
  assert(strcmp(file(end-3:end), '.mex'), '%s resolves to "%s", not to its .mex', name, file);
  assert(exist([file(1:end-4) '.m'], 'file') == 2, 'no help file beside %s', file);
  try
    feval(name);
    error('%s with no inputs returned', name);
  catch err
    assert(strcmp(err.identifier, [name ':notEnoughInputs']), ...
           'the call did not reach the module: %s (%s)', err.message, err.identifier);
  end

  text = help(name);
  lines = strsplit(text, "\n");
  h1 = lines{find(~cellfun(@isempty, strtrim(lines)), 1)};
  assert(strncmp(strtrim(h1), [upper(name) '  '], numel(name) + 2), 'H1 line: %s', h1);
  keys = {'d', 'e or q', 'left button', 'middle button', 'right button', 'j / t', 'c / a'};
  switch name
    case 'qarn_mip'
      form = 'qarn_mip(V, s)';
      keys = [keys, {'r', 'f, p'}];
    case 'qarn_surface'
      form = 'qarn_surface(V, s, iso)';
      keys = [keys, {'4 / 5 / 6', '7 / 8', '9 / 0', 'r', 'f, p'}];
    otherwise
      form = ['P = ' name '(V, s)'];
      keys = [keys, {'p', 'r', 'l', '1 / 2 / 3', '4 / 5 / 6', '7 / 8', '9 / 0', 'w / s', 'f'}];
  end
  assert(~isempty(strfind(text, form)), 'help %s lacks the calling form %s', name, form);
  for word = {'uint8', 'int8', 'uint16', 'int16', 'uint32', 'int32', '"qarn.tif"', 'Example', 'See also'}
    assert(~isempty(strfind(text, word{1})), 'help %s lacks %s', name, word{1});
  end
  for i = 1:numel(keys)
    % A key is listed at the start of a line of the key table.
    assert(~isempty(regexp(text, ['\n\s+' regexptranslate('escape', keys{i}) '\s{2,}'], 'once')), ...
           'help %s does not list the key "%s"', name, keys{i});
  end

  [names, ~] = lookfor(name);
  assert(any(strcmp(names, name)), 'lookfor %s does not find it', name);
end
