function test_builtin()
  % TEST_BUILTIN  The tests built into the functions' files, which `pkg test
  %   qarn` runs, pass: the bad calls that every viewer refuses
  %   (qarn_bad_calls) and each viewer's own, qarn_demo's, the scan readers',
  %   and those of the viewer list, which open and close a window of each
  %   viewer.
  names = [{qarn_viewers().name}, {'qarn_demo', 'qarn_read_nifti', 'qarn_read_dicom_series', ...
                                   'qarn_viewers', 'qarn_bad_calls'}];
  for i = 1:numel(names)
    [passed, total] = test(names{i}, 'quiet', stdout);
    assert(total > 0, '%s has no tests', names{i});
    assert(passed == total, '%s: %d of %d tests passed', names{i}, passed, total);
  end
end
