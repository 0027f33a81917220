function text = qarn_drive_result(log_file)
  % QARN_DRIVE_RESULT  Wait for the driver started by qarn_drive; error unless it
  %   did every action. Returns what it logged.
  text = '';
  for i = 1:300
    text = fileread(log_file);
    if ~isempty(regexp(text, '(^|\n)(done|failed)', 'once'))
      break;
    end
    pause(0.1);
  end
  delete(log_file);
  assert(~isempty(regexp(text, '(^|\n)done', 'once')), 'window driver: %s', text);
end
