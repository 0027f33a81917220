function V = qarn_phantom(n)
  % QARN_PHANTOM  The benchmarks' n^3 uint16 phantom, as in bench/mip_bench.cxx:
  %   a ball of 1000 of radius n/3 with a cube of 2000 off its centre, in 0;
  %   made a slice at a time.
  V = zeros(n, n, n, 'uint16');
  c = (n - 1) / 2;
  [x, y] = ndgrid(0:n - 1, 0:n - 1);
  in_cube = @(i) i >= floor(n / 2) & i < floor(5 * n / 8);
  for z = 0:n - 1
    slice = uint16(1000 * ((x - c).^2 + (y - c).^2 + (z - c)^2 <= (n / 3)^2));
    slice(in_cube(x) & in_cube(y) & in_cube(z)) = 2000;
    V(:, :, z + 1) = slice;
  end
end
