// Validates glTF models with the Khronos glTF validator.
// Usage: node validate.js PATH...   (a folder is searched for .gltf and .glb files)
// Exits 1 when a model has errors or no model is found; warnings and hints are printed only.
'use strict';

const fs = require('fs');
const path = require('path');
const validator = require('gltf-validator');

function modelsUnder(target) {
  const stat = fs.statSync(target);
  if (!stat.isDirectory()) {
    return [target];
  }
  const found = [];
  for (const entry of fs.readdirSync(target, { withFileTypes: true }).sort((a, b) => a.name.localeCompare(b.name))) {
    const full = path.join(target, entry.name);
    if (entry.isDirectory()) {
      found.push(...modelsUnder(full));
    } else if (/\.(gltf|glb)$/.test(entry.name)) {
      found.push(full);
    }
  }
  return found;
}

async function validate(file) {
  const folder = path.dirname(file);
  const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {
    uri: path.basename(file),
    maxIssues: 100,
    externalResourceFunction: (uri) => new Promise((resolve, reject) => {
      const resource = path.resolve(folder, decodeURIComponent(uri));
      if (!resource.startsWith(path.resolve(folder) + path.sep)) {
        reject(new Error(`${uri} lies outside the model's folder`));
        return;
      }
      fs.readFile(resource, (error, data) => (error ? reject(error) : resolve(new Uint8Array(data))));
    }),
  });
  const counts = report.issues;
  console.log(`${file}: ${counts.numErrors} errors, ${counts.numWarnings} warnings, ${counts.numInfos} infos, ${counts.numHints} hints`);
  for (const message of counts.messages) {
    const severity = ['error', 'warning', 'info', 'hint'][message.severity];
    console.log(`  ${severity} ${message.code} at ${message.pointer || message.offset || '-'}: ${message.message}`);
  }
  return counts.numErrors;
}

async function main() {
  const targets = process.argv.slice(2);
  if (targets.length === 0) {
    console.error('usage: node validate.js PATH...');
    process.exit(2);
  }
  const files = targets.flatMap(modelsUnder);
  if (files.length === 0) {
    console.error(`no .gltf or .glb file under ${targets.join(', ')}`);
    process.exit(1);
  }
  let errors = 0;
  for (const file of files) {
    errors += await validate(file);
  }
  console.log(`${files.length} models, ${errors} errors`);
  process.exit(errors === 0 ? 0 : 1);
}

main().catch((error) => {
  console.error(error.message || error);
  process.exit(1);
});
