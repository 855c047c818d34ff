% The MEX build's gateway: the compiled quorvane_gateway_mex, the same functions as the
% oct-file's quorvane_gateway. Octave hands no class object to a MEX file, so each qvne
% value goes in as a struct of its block (field qvne_block_), and each such struct among
% the results comes back as a value.
function varargout = quorvane_gateway (name, varargin)
  for k = 1:numel (varargin)
    if (isa (varargin{k}, 'qvne'))
      fields = struct (varargin{k});
      varargin{k} = struct ('qvne_block_', {fields.block});
    end
  end
  [varargout{1:max (nargout, 1)}] = quorvane_gateway_mex (name, varargin{:});
  for k = 1:numel (varargout)
    if (isstruct (varargout{k}) && isfield (varargout{k}, 'qvne_block_'))
      varargout{k} = qvne (varargout{k});
    end
  end
end
