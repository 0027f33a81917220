function test_builtin()
  % TEST_BUILTIN  The tests built into the functions' files, which `pkg test
  %   qarn` runs, pass: every viewer's bad calls, qarn_demo's, the scan
  %   readers', and those of the viewer list, which open and close a window
  %   of each viewer.
  names = [{qarn_viewers().name}, {'qarn_demo', 'qarn_read_nifti', 'qarn_read_dicom_series', 'qarn_viewers'}];
  for i = 1:numel(names)
    [passed, total] = test(names{i}, 'quiet', stdout);
    assert(total > 0, '%s has no tests', names{i});
    assert(passed == total, '%s: %d of %d tests passed', names{i}, passed, total);
  end
end
