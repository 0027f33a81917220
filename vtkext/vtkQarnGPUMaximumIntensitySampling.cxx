#include "vtkQarnGPUMaximumIntensitySampling.h"

#include <vtkShaderProperty.h>
#include <vtkVolume.h>

void vtkQarnGPUMaximumIntensitySampling::Apply(vtkVolume* volume)
{
  // Put in before the caster's own code for the tag, which then follows it
  // and sets the maximum up. Positions are texture coordinates, in which
  // the volume's box runs between the centres of its first and last texels;
  // the ray's origin lies its jitter past its entry, and its termination is
  // the depth buffer's point. With the maximum taken, the caster's own loop
  // of samples does not run.
  volume->GetShaderProperty()->AddFragmentShaderReplacement("//VTK::Shading::Init", true,
    R"(//VTK::Shading::Init
  {
    vec3 qarnTexels = vec3(textureSize(in_volume[0], 0));
    vec3 qarnEntry = g_rayOrigin - g_rayJitter;
    vec3 qarnStep = g_dirStep;
    vec3 qarnFar = mix(in_texMin[0], in_texMax[0], vec3(greaterThan(qarnStep, vec3(0.0))));
    float qarnEnd = length(g_rayTermination - qarnEntry) / length(qarnStep);
    for (int a = 0; a < 3; ++a)
    {
      if (qarnStep[a] != 0.0)
      {
        qarnEnd = min(qarnEnd, (qarnFar[a] - qarnEntry[a]) / qarnStep[a]);
      }
    }
    qarnEnd = max(qarnEnd, 0.0);
    vec3 qarnExit = qarnEntry + qarnEnd * qarnStep;
    float qarnMax = max(texture3D(in_volume[0], qarnEntry).r, texture3D(in_volume[0], qarnExit).r);
    vec3 qarnAcross = abs(qarnStep * qarnTexels);
    int qarnAxis = qarnAcross.x >= qarnAcross.y ? (qarnAcross.x >= qarnAcross.z ? 0 : 2)
                                                : (qarnAcross.y >= qarnAcross.z ? 1 : 2);
    float qarnFrom = qarnEntry[qarnAxis] * qarnTexels[qarnAxis] - 0.5;
    float qarnTo = qarnExit[qarnAxis] * qarnTexels[qarnAxis] - 0.5;
    int qarnFirst = int(ceil(min(qarnFrom, qarnTo)));
    int qarnLast = int(floor(max(qarnFrom, qarnTo)));
    for (int k = qarnFirst; k <= qarnLast; ++k)
    {
      float qarnPlane = (float(k) + 0.5) / qarnTexels[qarnAxis];
      vec3 qarnAt = qarnEntry + ((qarnPlane - qarnEntry[qarnAxis]) / qarnStep[qarnAxis]) * qarnStep;
      qarnAt[qarnAxis] = qarnPlane;
      qarnMax = max(qarnMax, texture3D(in_volume[0], qarnAt).r);
    }
    l_maxValue.w = qarnMax * in_volume_scale[0].r + in_volume_bias[0].r;
    l_firstValue = false;
    g_exit = true;
  })",
    false);
}
