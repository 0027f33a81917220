function test_package()
  % The Octave package round trip: install the tarball of this build into a
  % scratch package prefix, call a module from it in a real window, read its
  % help, and uninstall. The user's own package lists are never touched.
  tarball = getenv('QARN_PACKAGE');
  assert(exist(tarball, 'file') == 2, 'no package tarball at "%s"', tarball);
  prefix = fullfile(pwd(), 'packages');
  if exist(prefix, 'dir')
    confirm_recursive_rmdir(false, 'local');
    rmdir(prefix, 's');
  end
  mkdir(prefix);
  pkg('prefix', prefix, prefix);
  pkg('local_list', fullfile(prefix, 'octave_packages'));
  pkg('global_list', fullfile(prefix, 'global_packages'));

  % Only the package may provide the functions: not the build or source tree.
  for name = {'qarn_mip', 'qarn_demo'}
    while ~isempty(which(name{1}))
      rmpath(fileparts(which(name{1})));
    end
  end

  pkg('install', '-local', tarball);
  pkg('load', 'qarn');
  installed = pkg('list', 'qarn');
  assert(numel(installed) == 1 && installed{1}.loaded);
  package_dir = installed{1}.dir;
  in_package = @(name) strncmp(which(name), package_dir, numel(package_dir));

  % Every module of the package runs as its .mex and has its help text.
  modules = {qarn_viewers().name};
  for i = 1:numel(modules)
    name = modules{i};
    file = which(name);
    assert(in_package(name) && strcmp(file(end-3:end), '.mex'), '%s resolves to "%s"', name, file);
    text = help(name);
    assert(~isempty(strfind(text, upper(name))), 'help %s: %s', name, text);
    [names, ~] = lookfor(name);
    assert(any(strcmp(names, name)), 'lookfor %s does not find it in the package', name);
    try
      feval(name);
      error('%s with no inputs returned', name);
    catch err
      assert(strcmp(err.identifier, [name ':notEnoughInputs']), '%s: %s', name, err.message);
    end
  end
  assert(in_package('qarn_demo') && in_package('qarn_viewers'));
  assert(in_package('qarn_read_nifti') && in_package('qarn_read_dicom_series'), ...
         'the package lacks the scan readers');
  assert(in_package('qarn_bad_calls'));
  % The keys and errors that every help text points at are in the package,
  % as the project has them.
  doc = fullfile(package_dir, 'doc', 'KEYS-AND-ERRORS.md');
  assert(exist(doc, 'file') == 2, 'the package has no %s', doc);
  source = fullfile(fileparts(mfilename('fullpath')), '..', '..', 'docs', 'KEYS-AND-ERRORS.md');
  assert(strcmp(fileread(doc), fileread(source)), '%s is not docs/KEYS-AND-ERRORS.md', doc);

  % The tests built into the package's functions, bad calls and windows.
  summary = evalc('pkg(''test'', ''qarn'')');
  untested = str2double(regexp(summary, '(\d+) \(of \d+\) \.m files have no tests', 'tokens', 'once'));
  passed = str2double(regexp(summary, 'PASS\s+(\d+)', 'tokens', 'once'));
  failed = str2double(regexp(summary, 'FAIL\s+(\d+)', 'tokens', 'once'));
  assert(untested == 0 && passed > 0 && failed == 0, 'pkg test qarn: %s', summary);

  % A real call from the package: a window that writes its snapshot and closes.
  log = qarn_drive('key', 'd', 'wait-file', 'qarn.tif', 'close');
  qarn_mip(uint8(magic(16)), 1);
  qarn_drive_result(log);
  assert(exist('qarn.tif', 'file') == 2);

  pkg('uninstall', '-local', 'qarn');
  assert(isempty(pkg('list', 'qarn')), 'qarn is still listed after pkg uninstall');
  assert(~exist(package_dir, 'dir'), 'pkg uninstall left %s', package_dir);
  assert(isempty(which('qarn_demo')), 'qarn_demo still on the path after pkg uninstall');
end
