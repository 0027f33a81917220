function qarn_try_call(viewer, varargin)
  % QARN_TRY_CALL  Calls VIEWER(VARARGIN{:}) and prints "returned", or
  %   "caught <identifier>: <message>" when the call raises an error.
  try
    viewer(varargin{:});
    disp('returned');
  catch err
    printf('caught %s: %s\n', err.identifier, err.message);
  end
end
