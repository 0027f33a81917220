function module_help(name)
  % MODULE_HELP(NAME)  The module NAME runs as its .mex, while `help NAME`
  %   prints the .m file beside it: the function's name, its calling form,
  %   the snapshot file and every key that docs/KEYS-AND-ERRORS.md gives its
  %   window; `lookfor` finds it.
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
  % The calling form, with the viewer's own inputs after V and s.
  viewer = qarn_viewers(name);
  form = [name '\(V, s' repmat(', \w+', 1, numel(viewer.inputs)) '\)'];
  if viewer.outputs == 1
    form = ['P = ' form];
  end
  assert(~isempty(regexp(text, form, 'once')), 'help %s lacks the calling form %s', name, form);
  for word = {'uint8', 'int8', 'uint16', 'int16', 'uint32', 'int32', '"qarn.tif"', 'Example', 'See also'}
    assert(~isempty(strfind(text, word{1})), 'help %s lacks %s', name, word{1});
  end
  keys = documented_keys(name);
  assert(numel(keys) > numel(documented_keys('')), 'docs/KEYS-AND-ERRORS.md has no keys of %s', name);
  for i = 1:numel(keys)
    % A key is listed at the start of a line of the key table.
    assert(~isempty(regexp(text, ['\n\s+' regexptranslate('escape', keys{i}) '\s{2,}'], 'once')), ...
           'help %s does not list the key "%s" of docs/KEYS-AND-ERRORS.md', name, keys{i});
  end

  [names, ~] = lookfor(name);
  assert(any(strcmp(names, name)), 'lookfor %s does not find it', name);
end

function keys = documented_keys(name)
  % The keys that docs/KEYS-AND-ERRORS.md gives the window of viewer NAME:
  % the first cells that are one code span, in the tables under "## Keys" of
  % every window and of the groups whose heading names NAME.
  doc = fileread(fullfile(fileparts(mfilename('fullpath')), '..', '..', 'docs', 'KEYS-AND-ERRORS.md'));
  section = regexp(doc, '\n## Keys\n(.*?)(\n## |$)', 'tokens', 'once');
  assert(~isempty(section), 'docs/KEYS-AND-ERRORS.md has no "## Keys"');
  keys = {};
  for group = strsplit(section{1}, "\n### ")(2:end)
    lines = strsplit(group{1}, "\n");
    heading = lines{1};
    if strcmp(heading, 'Every window') || ...
       (~isempty(name) && ~isempty(regexp(heading, ['\<' name '\>'], 'once')))
      cells = regexp(lines, '^\| `([^`]+)` \|', 'tokens', 'once');
      cells = [cells{:}];
      keys = [keys, cells];
    end
  end
end
