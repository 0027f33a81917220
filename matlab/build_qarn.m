function build_qarn(vtk_include, vtk_lib, vtk_version)
  % BUILD_QARN  Build the four qarn viewers with MATLAB's mex command.
  %
  %   build_qarn() builds qarn_mip, qarn_surface, qarn_mpr and qarn_slice
  %   from the sources beside this folder against VTK 9.1 as Debian installs
  %   it (headers in /usr/include/vtk-9.1, libraries in
  %   /usr/lib/x86_64-linux-gnu), and puts each MEX file with its help file
  %   in the folder build-matlab beside this one. Add that folder to the path.
  %
  %   build_qarn(VTK_INCLUDE, VTK_LIB, VTK_VERSION) names the folder of the
  %   VTK headers, the folder of its libraries and its version suffix ('9.1'
  %   for libvtkCommonCore-9.1.so).
  %
  %   The flags are those of gcc on Linux (C++17, and -z nodelete so that
  %   VTK's exit handlers stay mapped after `clear mex`); other compilers
  %   need their own equivalents. CMake users: -DQARN_HOST=Matlab.
  %
  %   See also mex.
  if nargin < 1, vtk_include = '/usr/include/vtk-9.1'; end
  if nargin < 2, vtk_lib = '/usr/lib/x86_64-linux-gnu'; end
  if nargin < 3, vtk_version = '9.1'; end

  root = fileparts(fileparts(mfilename('fullpath')));
  out = fullfile(root, 'build-matlab');
  if ~exist(out, 'dir')
    mkdir(out);
  end

  % VTK picks its rendering back ends through object factories, which a
  % program registers with VTK_MODULE_INIT (CMake's vtk_module_autoinit
  % does the same through definitions).
  init = fullfile(out, 'qarn_vtk_init.cxx');
  fid = fopen(init, 'w');
  fprintf(fid, '#include <vtkAutoInit.h>\n');
  for m = {'vtkInteractionStyle', 'vtkRenderingFreeType', 'vtkRenderingOpenGL2', 'vtkRenderingVolumeOpenGL2'}
    fprintf(fid, 'VTK_MODULE_INIT(%s);\n', m{1});
  end
  fclose(fid);

  components = {'CommonCore', 'CommonDataModel', 'CommonExecutionModel', 'CommonMath', ...
                'FiltersSources', 'FiltersModeling', 'IOImage', 'ImagingCore', ...
                'InteractionStyle', 'InteractionWidgets', 'RenderingCore', ...
                'RenderingFreeType', 'RenderingOpenGL2', 'RenderingVolume', ...
                'RenderingVolumeOpenGL2'};
  libs = strcat('-lvtk', components, ['-' vtk_version]);
  flags = {'CXXFLAGS=$CXXFLAGS -std=c++17', 'LDFLAGS=$LDFLAGS -Wl,-z,nodelete', ...
           ['-I' vtk_include], ['-I' fullfile(root, 'shared')], ['-L' vtk_lib], libs{:}, '-lX11', '-lGLX', '-lOpenGL'};

  % Each module: its gateway, the other sources of its folder and shared/.
  % qarn_slice is the plane viewers' gateway built with QARN_SLICE.
  modules = {'qarn_mip',     'raycast', 'qarn_mip.cxx',     {}
             'qarn_surface', 'raycast', 'qarn_surface.cxx', {}
             'qarn_mpr',     'planes',  'qarn_planes.cxx',  {}
             'qarn_slice',   'planes',  'qarn_planes.cxx',  {'-DQARN_SLICE'}};
  shared = sources_of(fullfile(root, 'shared'));
  for i = 1:size(modules, 1)
    [name, folder, gateway, defines] = modules{i, :};
    dir_path = fullfile(root, folder);
    parts = sources_of(dir_path);
    parts = parts(~strncmp(cellfun(@basename, parts, 'UniformOutput', false), 'qarn_', 5));
    mex('-outdir', out, '-output', name, defines{:}, ['-I' dir_path], flags{:}, ...
        fullfile(dir_path, gateway), parts{:}, shared{:}, init);
    copyfile(fullfile(dir_path, [name '.m']), out);
  end
  fprintf('qarn: built in %s; addpath(''%s'')\n', out, out);
end

function files = sources_of(folder)
  listing = dir(fullfile(folder, '*.cxx'));
  files = fullfile(folder, {listing.name});
end

function name = basename(file)
  [~, name] = fileparts(file);
end
