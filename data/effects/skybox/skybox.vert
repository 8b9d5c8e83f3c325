#version 330 compatibility
// The sky cube comes in immediate mode under the fixed-function matrices; each corner is also
// its own cube-map direction.
out vec3 CubeDirection;

void main()
{
	CubeDirection = gl_MultiTexCoord0.xyz;
	gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
