function qarn_no_window()
  % QARN_NO_WINDOW  Wait until no viewer window is open on the display, at most
  %   30 s, so that the window driver started next works the next call's window
  %   and not one that an earlier call or test is still closing. Errors if a
  %   window stays open.
  for i = 1:300
    status = system('xdotool search --onlyvisible --name ''^qarn_'' > /dev/null 2>&1');
    if status ~= 0
      return;
    end
    pause(0.1);
  end
  error('a viewer window is still open on display %s', getenv('DISPLAY'));
end
