classdef string
  % STRING  A stand-in for MATLAB's string scalar in Octave, which has no
  %   string class: an object of class "string" whose char gives its text.
  %   Only test_string_options puts it on the path.
  properties
    Text = '';
  end
  methods
    function s = string(text)
      s.Text = text;
    end
    function c = char(s)
      c = s.Text;
    end
  end
end
